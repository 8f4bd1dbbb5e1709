/*
 * Builds and runs the configuration dialog: the Save and Cancel buttons and the PTT panel are made
 * in the constructor, and the seven message rows are made in FormCreate on the rows panel that
 * already exists by then. Each showing copies the host's settings into the controls, so the
 * controls are the dialog's only state. Save checks the delay text, gathers the controls into a
 * SettingsRecord, refuses any value holding a line break, then writes the host's store and has the
 * host reload it. Cancel only hides, and the next showing overwrites whatever was typed.
 */
#include "config/TfrmConfig.h"

#include <exception>
#include <string>

#include "config/ButtonGlyphs.h"
#include "config/DelayText.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/TApplication.h"
#include "settings/LineBreakCheck.h"
#include "settings/SettingsStore.h"

namespace {

constexpr const char* kInvalidDelayMessage = "Enter a valid PTT delay";
constexpr const char* kWriteFailedMessage = "Could not write to the configuration file";
constexpr const char* kWavFilter = "WAV file (*.wav)|*.wav";
constexpr const char* kCaptionHint = "Click on the button to change its description";
constexpr const char* kPathHint = "Click on the button to change the file";

// The rows: each control's top is taken from the description button of the row above, or from
// kRowBase for the first row, so the rows lie 35 pixels apart.
constexpr int kRowBase = 10;
// Offsets from a row's base. Row 0 has base 10, so its description button sits at 20 and ends at
// 45. That 45 becomes row 1's base, and row 1's button sits at 55.
constexpr int kCaptionButtonOffset = 10;
constexpr int kPathEditOffset = 12;
constexpr int kPathButtonOffset = 13;
// Across a row the description button spans 10 to 51, the path box 61 to 331 and the Path button
// 341 to 382, inside the 397-wide panel.
constexpr int kCaptionButtonLeft = 10;
constexpr int kRowGap = 10;
constexpr int kRowButtonWidth = 41;
constexpr int kCaptionButtonHeight = 25;
constexpr int kPathEditWidth = 270;
constexpr int kPathButtonHeight = 20;

// Which row, and what to do about it: the break itself may not show in the box.
std::string LineBreakMessage(const ValueWithLineBreak& value) {
  // The delay case falls out of the switch to the final return, which names no row.
  constexpr const char* kWhy = " holds a line break, which settings.ini cannot store.";
  // The slot is zero-based, so slot 2 is reported as "Row 3".
  const std::string row = "Row " + std::to_string(value.slot + 1);
  switch (value.field) {
    case SettingsField::Path:
      return row + ": the file path" + kWhy + " Choose the file again or type its path.";
    case SettingsField::Caption:
      return row + ": the description" + kWhy + " Change the description.";
    case SettingsField::Delay:
      break;
  }
  return std::string("The PTT delay") + kWhy;
}

// A linear search that maps a clicked control back to its row by comparing pointers. It gives -1
// for a sender that is in none of the row's slots.
template <size_t N, class T>
int SlotOf(const std::array<T*, N>& controls, const TObject* sender) {
  for (size_t slot = 0; slot < N; ++slot) {
    if (controls[slot] == sender) return static_cast<int>(slot);
  }
  return -1;
}

}  // namespace

// The handlers capture this, so they run only while the dialog lives. The rows are not made here
// but in FormCreate.
TfrmConfig::TfrmConfig(TComponent* owner, ConfigHost& host) : TForm(owner), host_(host) {
  Name = "frmConfig";
  SetBorderStyle(TFormBorderStyle::bsDialog, {});
  SetClientSize(405, 423);
  SetPosition(368, 151);
  SetFont(TFont{});
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnShow = [this](TObject* sender) { FormShow(sender); };
  CreateFixedControls();
}

void TfrmConfig::CreateFixedControls() {
  // Made before the rows because each row's Path button shows this one shared dialog.
  OpenDialog = &Create<TOpenDialog>();
  OpenDialog->Filter = kWavFilter;
  CreateButtons();
  CreatePttPanel();
  CreateRowsPanel();
}

void TfrmConfig::CreateButtons() {
  // Default makes Enter press Save.
  btnSave = &Create<TBitBtn>();
  btnSave->SetParent(this);
  btnSave->SetBounds(8, 395, 75, 25);
  btnSave->SetCaption("Save");
  btnSave->SetGlyph(SaveGlyph());
  btnSave->Default = true;
  btnSave->SetTabOrder(0);
  btnSave->OnClick = [this](TObject* sender) { btnSaveClick(sender); };

  BitBtn1 = &Create<TBitBtn>();
  BitBtn1->SetParent(this);
  BitBtn1->SetBounds(88, 395, 75, 25);
  BitBtn1->SetCaption("Cancel");
  BitBtn1->SetGlyph(CancelGlyph());
  BitBtn1->SetTabOrder(1);
  BitBtn1->OnClick = [this](TObject* sender) { BitBtn1Click(sender); };
}

void TfrmConfig::CreatePttPanel() {
  Panel1 = &Create<TPanel>();
  Panel1->SetParent(this);
  Panel1->SetBounds(4, 284, 133, 101);
  Panel1->SetBevelInner(TBevelCut::bvLowered);
  Panel1->SetTabOrder(2);
  CreatePortChoice();
  CreateDelayBox();
  CreatePttSwitch();
}

// Exactly one port is chosen at all times: LPT1 from the start, and the two exclude each other.
void TfrmConfig::CreatePortChoice() {
  rbLPT1 = &Create<TRadioButton>();
  rbLPT1->SetParent(Panel1);
  rbLPT1->SetBounds(20, 28, 101, 17);
  rbLPT1->SetCaption("LPT 1   (pin 16)");
  // Both choices start disabled and are enabled only through the PTT Enable checkbox's click
  // handler.
  rbLPT1->SetChecked(true);
  rbLPT1->SetEnabled(false);
  rbLPT1->SetTabOrder(0);

  rbLPT2 = &Create<TRadioButton>();
  rbLPT2->SetParent(Panel1);
  rbLPT2->SetBounds(20, 44, 101, 17);
  rbLPT2->SetCaption("LPT 2   (pin 16)");
  rbLPT2->SetEnabled(false);
  rbLPT2->SetTabOrder(1);
}

void TfrmConfig::CreateDelayBox() {
  EditPTTDelay = &Create<TEdit>();
  EditPTTDelay->SetParent(Panel1);
  EditPTTDelay->SetBounds(80, 72, 25, 21);
  // Starts at "5" and disabled, like the port choice, until PTT is enabled.
  EditPTTDelay->SetText("5");
  EditPTTDelay->SetEnabled(false);
  EditPTTDelay->SetTabOrder(2);

  Label2 = &Create<TLabel>();
  Label2->SetParent(Panel1);
  Label2->SetLeft(20);
  Label2->SetTop(76);
  Label2->SetCaption("Delay (ms) :");
}

void TfrmConfig::CreatePttSwitch() {
  chkPTTEnable = &Create<TCheckBox>();
  chkPTTEnable->SetParent(Panel1);
  chkPTTEnable->SetBounds(8, 8, 97, 17);
  chkPTTEnable->SetCaption("PTT Enable");
  chkPTTEnable->SetTabOrder(3);
  // Its click handler enables or disables the two port choices and the delay box together.
  chkPTTEnable->OnClick = [this](TObject* sender) { chkPTTEnableClick(sender); };
}

// The seven rows go on it in FormCreate.
void TfrmConfig::CreateRowsPanel() {
  PanelButtons = &Create<TPanel>();
  PanelButtons->SetParent(this);
  PanelButtons->SetBounds(4, 4, 397, 273);
  PanelButtons->SetBevelInner(TBevelCut::bvLowered);
  PanelButtons->SetTabOrder(3);
}

void TfrmConfig::FormCreate(TObject*) {
  SetCaption("Configure " + Application->Title());
  // The rows must be made in slot order, because CreateRow places each row from the position of
  // the row above's description button.
  for (int slot = 0; slot < kMessageSlotCount; ++slot) CreateRow(slot);
  UpdateTabOrder();
}

void TfrmConfig::CreateRow(int slot) {
  TButton& captionButton = Create<TButton>();
  TButton& pathButton = Create<TButton>();
  TEdit& pathEdit = Create<TEdit>();
  // Storing the three controls by slot lets the click handlers and RecordOfControls find a row
  // from its controls and read it back.
  MsgButtons[slot] = &captionButton;
  PathButtons[slot] = &pathButton;
  PathEdits[slot] = &pathEdit;

  // Row 0 has no row above, so it starts from kRowBase.
  const TButton* above = slot == 0 ? nullptr : MsgButtons[slot - 1];
  const int rowBase = above == nullptr ? kRowBase : above->Top() + above->Height();

  captionButton.SetParent(PanelButtons);
  captionButton.SetBounds(kCaptionButtonLeft, rowBase + kCaptionButtonOffset, kRowButtonWidth,
                          kCaptionButtonHeight);
  // This placeholder caption lasts only until FormShow copies in the host's captions.
  captionButton.SetCaption(DefaultCaption(slot));
  captionButton.SetHint(kCaptionHint);
  captionButton.SetShowHint(true);
  captionButton.OnClick = [this](TObject* sender) { CaptionButtonClick(sender); };

  pathEdit.SetParent(PanelButtons);
  pathEdit.SetLeft(captionButton.Left() + captionButton.Width() + kRowGap);
  pathEdit.SetTop(rowBase + kPathEditOffset);
  pathEdit.SetWidth(kPathEditWidth);

  pathButton.SetParent(PanelButtons);
  pathButton.SetBounds(pathEdit.Left() + pathEdit.Width() + kRowGap, rowBase + kPathButtonOffset,
                       kRowButtonWidth, kPathButtonHeight);
  pathButton.SetCaption("Path");
  pathButton.SetHint(kPathHint);
  pathButton.SetShowHint(true);
  pathButton.OnClick = [this](TObject* sender) { PathButtonClick(sender); };
}

void TfrmConfig::FormShow(TObject*) {
  // Every row, the checkbox and the delay box are overwritten on every showing, so edits left by a
  // Cancel never survive.
  const SettingsInForce settings = host_.CurrentSettings();
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    PathEdits[slot]->SetText(settings.paths[slot]);
    MsgButtons[slot]->SetCaption(settings.captions[slot]);
  }
  const PTT& ptt = settings.ptt;
  chkPTTEnable->SetChecked(ptt.Enabled);
  // Any other port name, "None" included, leaves the choice of port as it was.
  if (ptt.PortName == "LPT1") rbLPT1->SetChecked(true);
  if (ptt.PortName == "LPT2") rbLPT2->SetChecked(true);
  // The stored delay is shown as its decimal digits, for example 250 becomes "250".
  EditPTTDelay->SetText(std::to_string(ptt.Delay));
}

void TfrmConfig::CaptionButtonClick(TObject* Sender) {
  const int slot = SlotOf(MsgButtons, Sender);
  // A sender that is not one of the description buttons is ignored.
  if (slot < 0) return;
  TButton& button = *MsgButtons[slot];
  // The current caption is offered as the starting text, and whatever InputBox returns becomes the
  // new caption.
  button.SetCaption(InputBox("Button description", "Description:", button.Caption()));
}

void TfrmConfig::PathButtonClick(TObject* Sender) {
  const int slot = SlotOf(PathButtons, Sender);
  if (slot < 0) return;
  // The path box changes only when the dialog reports that a file was chosen, so the existing path
  // is kept otherwise.
  if (OpenDialog->Execute()) PathEdits[slot]->SetText(OpenDialog->FileName);
}

void TfrmConfig::chkPTTEnableClick(TObject*) {
  // The port choice and the delay box follow the checkbox, so they can be edited only while PTT is
  // enabled.
  const bool enabled = chkPTTEnable->Checked();
  rbLPT1->SetEnabled(enabled);
  rbLPT2->SetEnabled(enabled);
  EditPTTDelay->SetEnabled(enabled);
}

void TfrmConfig::btnSaveClick(TObject*) {
  // Checked also while the box is disabled: the delay text is saved either way.
  if (!IsAcceptableDelayText(EditPTTDelay->Text())) {
    MessageDlg(kInvalidDelayMessage, MessageKind::Warning);
    return;
  }
  // Refused before anything is written, and the dialog stays open to mend it: a line break
  // would turn the rest of the value into lines of the file.
  const SettingsRecord record = RecordOfControls();
  // FindValueWithLineBreak reports one offending field, and the message names its row.
  if (const auto broken = FindValueWithLineBreak(record)) {
    MessageDlg(LineBreakMessage(*broken), MessageKind::Warning);
    return;
  }
  // The dialog hides afterwards even when the write failed and the error box was shown.
  SaveAndReload(record);
  Hide();
}

void TfrmConfig::SaveAndReload(const SettingsRecord& record) {
  try {
    // The host reloads only after the save has returned. Any std::exception thrown by the save or
    // the reload shows the same write-failed message.
    host_.Store().SaveSettings(record);
    host_.ReloadSettings();
  } catch (const std::exception&) {
    MessageDlg(kWriteFailedMessage, MessageKind::Error);
  }
}

SettingsRecord TfrmConfig::RecordOfControls() const {
  SettingsRecord record;
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    record.paths[slot] = PathEdits[slot]->Text();
    record.captions[slot] = MsgButtons[slot]->Caption();
  }
  record.pttEnabled = chkPTTEnable->Checked();
  // The port follows rbLPT1 alone, so the record holds LPT2 whenever LPT1 is unchecked. It is
  // stored whether or not PTT is enabled.
  record.port = rbLPT1->Checked() ? PttPort::LPT1 : PttPort::LPT2;
  // The text is saved as typed, which may be empty or carry leading zeros, as
  // IsAcceptableDelayText allows.
  record.delayText = EditPTTDelay->Text();
  return record;
}

// Nothing is read from the controls, so the host's settings stay as they were.
void TfrmConfig::BitBtn1Click(TObject*) { Hide(); }
