/*
 * Drives the configuration dialog through the main window of a freshly started program.
 * Substitutes stand in for the port system, player, clock, message and file dialogs and, where a
 * test needs it, a file system that fails on command. Each test writes settings.ini into a
 * temporary folder, creates the forms with Start or StartIn, opens the dialog with Configure, and
 * then checks the controls, the file on disk and what the main window holds after a save.
 * SettingsText builds the exact bytes expected of the writer, so comparing whole files catches any
 * change in order, key names or CRLF endings. Parameterised suites cover port names, delays, save
 * results, write faults, line breaks and the two ways of hiding.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramForms.h"
#include "platform/forms/TApplication.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/InProcessPortSystem.h"
#include "tests/support/Operator.h"
#include "tests/support/RecordingClock.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/RunOnCreate.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SimulatedPort.h"
#include "tests/support/TempFolder.h"

namespace {

using Strings = std::vector<std::string>;
using Message = ScriptedDialogs::Message;
using Messages = std::vector<Message>;
using SlotTexts = std::array<std::string, kMessageSlotCount>;

// These must match the dialog's texts exactly, since the message lists are compared whole.
constexpr const char* kLoadFailed = "Could not load the configuration file";
constexpr const char* kWriteFailed = "Could not write to the configuration file";
constexpr const char* kInvalidDelay = "Enter a valid PTT delay";

// A settings file as the writer lays it out, line by line.
std::string SettingsText(const SlotTexts& paths, const SlotTexts& captions, const std::string& port,
                         const std::string& delay) {
  // All filepath lines come first, slot by slot, then the btnText lines, then the port and the
  // delay, each ended by CRLF; e.g. slot 0 of kPaths gives "filepath0=/m/cq.wav\r\n".
  std::string text;
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    text += "filepath" + std::to_string(slot) + "=" + paths[slot] + "\r\n";
  }
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    text += "btnText" + std::to_string(slot) + "=" + captions[slot] + "\r\n";
  }
  return text + "PTTPort=" + port + "\r\nPTTDelay=" + delay + "\r\n";
}

// The start-up slots; tests copy these and change single slots to build the file they expect.
const SlotTexts kPaths{"/m/cq.wav",  "/m/59.wav",  "/m/agn.wav", "/m/tu.wav",
                       "/m/qrz.wav", "/m/qrx.wav", "/m/test.wav"};
const SlotTexts kCaptions{"CQ", "59 TU", "AGN?", "TU 73", "QRZ?", "QRX", "TEST"};

// With these defaults the dialog comes up with PTT on, LPT1 checked and 120 in the delay box.
std::string StartSettings(const std::string& port = "LPT1", const std::string& delay = "120") {
  return SettingsText(kPaths, kCaptions, port, delay);
}

class ConfigDialogTest : public testing::Test {
 protected:
  // Sends the program's message, input and file dialogs to the scripted substitute, so tests can
  // preset answers and read back what was asked.
  void SetUp() override { Application->SetDialogs(dialogs); }

  // Start-up with the given settings file, as the program body makes its windows.
  void Start(const std::string& settings = StartSettings(),
             FileSystem& files = SystemFileSystem()) {
    // Written before the forms are made, so the settings are in place when the program reads them
    // at start-up.
    folder.WriteFile("settings.ini", settings);
    StartIn(folder.Path(), files);
  }

  // Lets a test point the program at a folder other than the temporary one, as the missing-folder
  // test does.
  void StartIn(const std::string& settingsFolder, FileSystem& files = SystemFileSystem()) {
    const ProgramForms forms = CreateProgramForms(
        owner, MainWindowServices{system, player, clock, files, settingsFolder}, RunOnCreate);
    main = &forms.main;
    config = &forms.config;
  }

  // A click on the main window's Configure button; it shows the dialog and copies the main
  // window's state in, but while the dialog is already showing it keeps the edits.
  void Configure() { main->Configure->Click(); }

  // The settings file now, and after a save with that file as it was.
  std::string SettingsFile() const { return folder.ReadFile("settings.ini"); }

  // The dialog must also be the active window for key presses to reach its controls.
  void ShowActive() {
    Configure();
    Operator::ShowActive(*config);
  }

  SlotTexts DialogCaptions() const {
    SlotTexts captions;
    for (int slot = 0; slot < kMessageSlotCount; ++slot) {
      captions[slot] = config->MsgButtons[slot]->Caption();
    }
    return captions;
  }

  SlotTexts DialogPaths() const {
    SlotTexts paths;
    for (int slot = 0; slot < kMessageSlotCount; ++slot)
      paths[slot] = config->PathEdits[slot]->Text();
    return paths;
  }

  SlotTexts MainCaptions() const {
    SlotTexts captions;
    for (int slot = 0; slot < kMessageSlotCount; ++slot) {
      captions[slot] = main->MsgButtons[slot]->Caption();
    }
    return captions;
  }

  // Its Path ends in a separator, since tests add file and folder names to it directly.
  TempFolder folder;
  SimulatedPort port;
  // Wraps port, so port is declared before it and is built first.
  InProcessPortSystem system{port};
  RecordingPlayer player;
  RecordingClock clock;
  ScriptedDialogs dialogs;
  // Last, so that the windows go before the substitutes they use.
  TComponent owner{nullptr};
  // Point into the windows that owner holds; they stay null until Start or StartIn.
  TfrmMain* main = nullptr;
  TfrmConfig* config = nullptr;
};

// --- The form and its controls as built --------------------------------------------------------

TEST_F(ConfigDialogTest, FormAndFixedControlsHaveTheirPlacesTextsAndStates) {
  // The dialog as built, before it is ever shown: hidden, PTT off, LPT1 checked but disabled, and
  // 5 in the delay box.
  Start();
  EXPECT_EQ(config->Caption(), "Configure Talmona 1.1b");
  EXPECT_EQ(config->BorderStyle(), TFormBorderStyle::bsDialog);
  EXPECT_EQ(config->ClientWidth(), 405);
  EXPECT_EQ(config->ClientHeight(), 423);
  EXPECT_EQ(Operator::WindowPlace(*config), (Operator::Point{368, 151}));
  EXPECT_EQ(config->Font().name, "MS Sans Serif");
  EXPECT_EQ(config->Font().height, -11);
  EXPECT_FALSE(config->Showing());

  struct Place {
    TControl* control;
    TControl* parent;
    int left, top, width, height;
    const char* text;
    int tabOrder;
  };
  // Each row gives the control, its parent, left, top, width, height, caption and tab order within
  // that parent.
  const std::vector<Place> places{
      {config->PanelButtons, config, 4, 4, 397, 273, "", 3},
      {config->Panel1, config, 4, 284, 133, 101, "", 2},
      {config->chkPTTEnable, config->Panel1, 8, 8, 97, 17, "PTT Enable", 3},
      {config->rbLPT1, config->Panel1, 20, 28, 101, 17, "LPT 1   (pin 16)", 0},
      {config->rbLPT2, config->Panel1, 20, 44, 101, 17, "LPT 2   (pin 16)", 1},
      {config->EditPTTDelay, config->Panel1, 80, 72, 25, 21, "", 2},
      {config->btnSave, config, 8, 395, 75, 25, "Save", 0},
      {config->BitBtn1, config, 88, 395, 75, 25, "Cancel", 1},
  };
  for (const Place& place : places) {
    // Tags any failure with the control's caption; the two panels both have empty captions.
    SCOPED_TRACE(place.text);
    EXPECT_EQ(place.control->Parent(), place.parent);
    EXPECT_EQ(place.control->Left(), place.left);
    EXPECT_EQ(place.control->Top(), place.top);
    EXPECT_EQ(place.control->Width(), place.width);
    EXPECT_EQ(place.control->Height(), place.height);
    EXPECT_EQ(place.control->Caption(), place.text);
    EXPECT_EQ(place.control->TabOrder(), place.tabOrder);
  }
  EXPECT_EQ(config->Label2->Parent(), config->Panel1);
  EXPECT_EQ(config->Label2->Left(), 20);
  EXPECT_EQ(config->Label2->Top(), 76);
  EXPECT_EQ(config->Label2->Caption(), "Delay (ms) :");
  EXPECT_TRUE(config->Label2->AutoSize());
  EXPECT_EQ(config->PanelButtons->BevelInner(), TBevelCut::bvLowered);
  EXPECT_EQ(config->Panel1->BevelInner(), TBevelCut::bvLowered);

  EXPECT_FALSE(config->chkPTTEnable->Checked());
  EXPECT_TRUE(config->chkPTTEnable->Enabled());
  EXPECT_TRUE(config->rbLPT1->Checked());
  EXPECT_FALSE(config->rbLPT2->Checked());
  EXPECT_FALSE(config->rbLPT1->Enabled());
  EXPECT_FALSE(config->rbLPT2->Enabled());
  EXPECT_EQ(config->EditPTTDelay->Text(), "5");
  EXPECT_FALSE(config->EditPTTDelay->Enabled());

  // Save is the default button, which is why Enter in the delay box saves.
  EXPECT_TRUE(config->btnSave->Default);
  EXPECT_FALSE(config->BitBtn1->Default);
  EXPECT_EQ(config->btnSave->NumGlyphs(), 2);
  EXPECT_EQ(config->BitBtn1->NumGlyphs(), 2);
  EXPECT_EQ(config->OpenDialog->Filter, "WAV file (*.wav)|*.wav");
  EXPECT_EQ(config->OpenDialog->FileName, "");
}

TEST_F(ConfigDialogTest, RowsLie35PixelsApartWithTheirTextsAndHints) {
  Start();
  std::vector<TControl*> placed;
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    const TButton& caption = *config->MsgButtons[slot];
    const TEdit& path = *config->PathEdits[slot];
    const TButton& browse = *config->PathButtons[slot];
    // Rows start at 20 and step 35; e.g. slot 3 puts its caption button at top 125, its edit at
    // 127 and its browse button at 128.
    const int top = 20 + 35 * slot;
    EXPECT_EQ((std::array{caption.Left(), caption.Top(), caption.Width(), caption.Height()}),
              (std::array{10, top, 41, 25}));
    EXPECT_EQ((std::array{path.Left(), path.Top(), path.Width(), path.Height()}),
              (std::array{61, top + 2, 270, TEdit::kDefaultHeight}));
    EXPECT_EQ((std::array{browse.Left(), browse.Top(), browse.Width(), browse.Height()}),
              (std::array{341, top + 3, 41, 20}));
    EXPECT_EQ(caption.Caption(), "Msg " + std::to_string(slot + 1));
    EXPECT_EQ(path.Text(), "");
    EXPECT_EQ(browse.Caption(), "Path");
    EXPECT_EQ(caption.Hint(), "Click on the button to change its description");
    EXPECT_EQ(browse.Hint(), "Click on the button to change the file");
    EXPECT_TRUE(caption.ShowHint());
    EXPECT_TRUE(browse.ShowHint());
    EXPECT_EQ(path.Hint(), "");
    placed.insert(placed.end(),
                  {config->MsgButtons[slot], config->PathEdits[slot], config->PathButtons[slot]});
  }
  // The panel must hold exactly the row controls, as caption, edit and browse for each slot in
  // turn, and nothing else.
  EXPECT_EQ(config->PanelButtons->Controls(), placed);
}

TEST_F(ConfigDialogTest, TabWalksSaveCancelThePttPanelThenTheRowsInOrder) {
  Start();
  // PTT on, so the PTT panel is enabled; Tab stops at the checked radio button only.
  ShowActive();
  // Save (0) and Cancel (1), then the PTT panel by its tab orders: the checked radio (0), the
  // delay (2) and the check box (3), skipping unchecked LPT2; the rows come last.
  std::vector<TControl*> expected{config->btnSave, config->BitBtn1, config->rbLPT1,
                                  config->EditPTTDelay, config->chkPTTEnable};
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    expected.insert(expected.end(),
                    {config->MsgButtons[slot], config->PathEdits[slot], config->PathButtons[slot]});
  }
  config->btnSave->SetFocus();
  std::vector<TControl*> walked{config->btnSave};
  // Starts at 1 because Save already has focus, so expected.size() - 1 presses end on the last
  // row's browse button.
  for (size_t step = 1; step < expected.size(); ++step) {
    Operator::Press(Operator::kTab);
    walked.push_back(Operator::FocusedControl());
  }
  EXPECT_EQ(walked, expected);
}

// --- Copy-in ------------------------------------------------------------------------------------

TEST_F(ConfigDialogTest, ShowingCopiesTheMainWindowsStateIn) {
  // LPT2 turns PTT on with LPT2 checked, so the radios and the delay box come up enabled.
  Start(StartSettings("LPT2", "00250"));
  Configure();
  EXPECT_TRUE(config->Showing());
  EXPECT_EQ(DialogCaptions(), kCaptions);
  EXPECT_EQ(DialogPaths(), kPaths);
  EXPECT_TRUE(config->chkPTTEnable->Checked());
  EXPECT_FALSE(config->rbLPT1->Checked());
  EXPECT_TRUE(config->rbLPT2->Checked());
  EXPECT_EQ(config->EditPTTDelay->Text(), "250");  // the number, not the text of the file
  for (const TControl* control :
       {static_cast<TControl*>(config->rbLPT1), static_cast<TControl*>(config->rbLPT2),
        static_cast<TControl*>(config->EditPTTDelay)}) {
    EXPECT_TRUE(control->Enabled());
  }
}

// enabled is the expected check-box state; lpt1 tells whether LPT1 rather than LPT2 should be
// checked.
struct PortCase {
  const char* name;
  const char* port;
  bool enabled;
  bool lpt1;
};

void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }

class ConfigPortTest : public ConfigDialogTest, public testing::WithParamInterface<PortCase> {};

// On the first showing the radio buttons are as the dialog was created: LPT1 unless the name
// is exactly "LPT2".
TEST_P(ConfigPortTest, OnlyTheExactPortNamesMoveTheRadioButtons) {
  Start(StartSettings(GetParam().port));
  Configure();
  EXPECT_EQ(config->chkPTTEnable->Checked(), GetParam().enabled);
  EXPECT_EQ(config->rbLPT1->Checked(), GetParam().lpt1);
  EXPECT_EQ(config->rbLPT2->Checked(), !GetParam().lpt1);
  EXPECT_EQ(config->rbLPT1->Enabled(), GetParam().enabled);
  EXPECT_EQ(config->EditPTTDelay->Enabled(), GetParam().enabled);
}

// Only "LPT2" checks LPT2 and only "None" clears PTT; lower case, a trailing blank, another name
// or an empty one leave PTT on with LPT1.
INSTANTIATE_TEST_SUITE_P(Ports, ConfigPortTest,
                         testing::Values(PortCase{"LPT1", "LPT1", true, true},
                                         PortCase{"LPT2", "LPT2", true, false},
                                         PortCase{"None", "None", false, true},
                                         PortCase{"LowerCase", "lpt2", true, true},
                                         PortCase{"TrailingBlank", "LPT2 ", true, true},
                                         PortCase{"Other", "COM1", true, true},
                                         PortCase{"Empty", "", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigDialogTest, AnotherPortNameLeavesTheRadioButtonsAsTheyWere) {
  // After LPT2 has been shown once, a reload with None clears PTT but leaves LPT2 checked, now
  // disabled.
  Start(StartSettings("LPT2"));
  Configure();
  // Cancel hides the dialog, so the next Configure copies the state in anew.
  config->BitBtn1->Click();
  // A file with only the port line is enough for the reload to take None.
  folder.WriteFile("settings.ini", "PTTPort=None\r\n");
  main->LoadSettings();
  Configure();
  EXPECT_FALSE(config->chkPTTEnable->Checked());
  EXPECT_TRUE(config->rbLPT2->Checked());
  EXPECT_FALSE(config->rbLPT1->Checked());
  EXPECT_FALSE(config->rbLPT2->Enabled());
}

// --- Enabling rule ------------------------------------------------------------------------------

TEST_F(ConfigDialogTest, PttSwitchEnablesPortsAndDelayAndLeavesTheRestAlone) {
  // Starts with PTT off; LPT2 is checked while disabled to show that switching PTT never changes
  // the choice or the label.
  Start(StartSettings("None"));
  Configure();
  config->rbLPT2->SetChecked(true);
  // Order: LPT1 enabled, LPT2 enabled, delay enabled, LPT2 checked, label enabled.
  const auto state = [&] {
    return std::array{config->rbLPT1->Enabled(), config->rbLPT2->Enabled(),
                      config->EditPTTDelay->Enabled(), config->rbLPT2->Checked(),
                      config->Label2->Enabled()};
  };
  config->chkPTTEnable->SetChecked(true);
  EXPECT_EQ(state(), (std::array{true, true, true, true, true}));
  config->chkPTTEnable->SetChecked(false);
  EXPECT_EQ(state(), (std::array{false, false, false, true, true}));
  // Operator::Click goes the way of a user's click rather than SetChecked and must give the same
  // enabling.
  Operator::Click(*config->chkPTTEnable);
  EXPECT_EQ(state(), (std::array{true, true, true, true, true}));
}

// --- Descriptions and files ---------------------------------------------------------------------

TEST_F(ConfigDialogTest, InputBoxChangesTheDescriptionOnOkOnly) {
  Start();
  Configure();
  // Three answers in turn: a cancel (nullopt) keeps the caption, "CQ DX" replaces it, and an empty
  // string is taken and clears it.
  dialogs.inputAnswers = {std::nullopt, "CQ DX", ""};
  config->MsgButtons[3]->Click();
  EXPECT_EQ(config->MsgButtons[3]->Caption(), "TU 73");
  config->MsgButtons[3]->Click();
  EXPECT_EQ(config->MsgButtons[3]->Caption(), "CQ DX");
  config->MsgButtons[6]->Click();
  EXPECT_EQ(config->MsgButtons[6]->Caption(), "");
  using Prompt = ScriptedDialogs::Prompt;
  // Each prompt starts from the caption as it stands; the second ask on slot 3 still shows TU 73
  // because the cancel changed nothing.
  EXPECT_EQ(dialogs.prompts, (std::vector<Prompt>{{"Button description", "Description:", "TU 73"},
                                                  {"Button description", "Description:", "TU 73"},
                                                  {"Button description", "Description:", "TEST"}}));

  // The saved file and the main window both take the changed captions.
  config->btnSave->Click();
  SlotTexts captions = kCaptions;
  captions[3] = "CQ DX";
  captions[6] = "";
  EXPECT_EQ(SettingsFile(), SettingsText(kPaths, captions, "LPT1", "120"));
  EXPECT_EQ(MainCaptions(), captions);
}

TEST_F(ConfigDialogTest, FileDialogSetsThePathOnChoiceAndOpensOnTheFileItReturnedLast) {
  Start();
  Configure();
  // The cancelled answer leaves slot 1's path alone; the third dialog opens on /wav/first.wav, the
  // last file returned, not on its own row's path.
  dialogs.fileAnswers = {"/wav/first.wav", std::nullopt, "/wav/second.wav"};
  config->PathButtons[5]->Click();
  config->PathButtons[1]->Click();
  config->PathButtons[2]->Click();
  SlotTexts paths = kPaths;
  paths[5] = "/wav/first.wav";
  paths[2] = "/wav/second.wav";
  EXPECT_EQ(DialogPaths(), paths);
  EXPECT_EQ(dialogs.fileFilters, Strings(3, "WAV file (*.wav)|*.wav"));
  EXPECT_EQ(dialogs.fileStarts, (Strings{"", "/wav/first.wav", "/wav/first.wav"}));
}

// --- Save ---------------------------------------------------------------------------------------

struct SaveCase {
  const char* name;
  bool pttEnabled;
  bool lpt2;
  const char* delay;
  const char* portLine;
  std::vector<std::string> messages;  // the reload's own, when it fails
  int16_t delayAfter;
  uint16_t portAddressAfter;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class ConfigSaveTest : public ConfigDialogTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(ConfigSaveTest, SaveWritesTheWholeFileAndTheMainWindowReadsItBack) {
  const SaveCase& c = GetParam();
  Start(StartSettings("LPT1", "120"));
  Configure();
  SlotTexts paths, captions;
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    // Paths that hold '=': the reader must keep everything after the key's '=' as the value for
    // these to come back whole.
    paths[slot] = "/new/" + std::to_string(slot) + "=x.wav";
    captions[slot] = "New " + std::to_string(slot);
    config->PathEdits[slot]->SetText(paths[slot]);
    config->MsgButtons[slot]->SetCaption(captions[slot]);
  }
  config->chkPTTEnable->SetChecked(c.pttEnabled);
  (c.lpt2 ? config->rbLPT2 : config->rbLPT1)->SetChecked(true);
  config->EditPTTDelay->SetText(c.delay);

  config->btnSave->Click();

  // The whole file is compared; the delay is written as typed, e.g. 00250 stays 00250 while the
  // main window reads 250.
  EXPECT_EQ(SettingsFile(), SettingsText(paths, captions, c.portLine, c.delay));
  EXPECT_EQ(dialogs.MessageTexts(), c.messages);
  EXPECT_FALSE(config->Showing());
  EXPECT_EQ(MainCaptions(), captions);
  EXPECT_EQ(main->FilePaths, paths);
  EXPECT_EQ(main->PTTSetup.PortName, c.portLine);
  EXPECT_EQ(main->PTTSetup.Enabled, c.pttEnabled);
  EXPECT_EQ(main->PTTSetup.Delay, c.delayAfter);
  EXPECT_EQ(main->PortAddress, c.portAddressAfter);
}

// An empty delay is saved as it is; the reader then refuses the line and keeps the delay and
// port address it had.
INSTANTIATE_TEST_SUITE_P(
    Saves, ConfigSaveTest,
    testing::Values(SaveCase{"PttOnLpt2", true, true, "00250", "LPT2", {}, 250, 0x278},
                    SaveCase{"PttOffWithLpt2Selected", false, true, "300", "None", {}, 300, 0},
                    SaveCase{"PttOnLpt1", true, false, "0", "LPT1", {}, 0, 0x378},
                    SaveCase{"EmptyDelay", true, true, "", "LPT2", {kLoadFailed}, 120, 0x378}),
    [](const auto& info) { return std::string(info.param.name); });

struct DelayCase {
  const char* name;
  const char* text;
  bool accepted;
};

void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

class ConfigDelayTest : public ConfigDialogTest, public testing::WithParamInterface<DelayCase> {};

// The caption edit shows whether the save went through: when it is accepted the main window takes
// it; when it is refused the dialog stays open with its edits while the file and the main window
// keep the old values.
TEST_P(ConfigDelayTest, OnlyDigitsWithinTheDelaysRangeAreSaved) {
  const DelayCase& c = GetParam();
  Start();
  const std::string before = SettingsFile();
  Configure();
  config->MsgButtons[0]->SetCaption("edited");
  config->EditPTTDelay->SetText(c.text);
  config->btnSave->Click();
  if (c.accepted) {
    EXPECT_FALSE(config->Showing());
    EXPECT_TRUE(SettingsFile().ends_with("\r\nPTTDelay=" + std::string(c.text) + "\r\n"));
    EXPECT_EQ(main->MsgButtons[0]->Caption(), "edited");
    return;
  }
  EXPECT_EQ(dialogs.messages, (Messages{{MessageKind::Warning, kInvalidDelay}}));
  EXPECT_TRUE(config->Showing());
  EXPECT_EQ(config->EditPTTDelay->Text(), c.text);
  EXPECT_EQ(config->MsgButtons[0]->Caption(), "edited");
  EXPECT_EQ(SettingsFile(), before);
  EXPECT_EQ(main->MsgButtons[0]->Caption(), "CQ");
  EXPECT_EQ(main->PTTSetup.Delay, 120);
}

// Accepted: digits only, of value at most 32767, the largest int16_t, with any number of leading
// zeros. Refused: 32768 and above, any sign, blank, point, hex form or letter.
INSTANTIATE_TEST_SUITE_P(
    Delays, ConfigDelayTest,
    testing::Values(DelayCase{"Zero", "0", true}, DelayCase{"Digits", "250", true},
                    DelayCase{"Largest", "32767", true}, DelayCase{"LeadingZeros", "00250", true},
                    DelayCase{"ManyLeadingZeros", "00000000000000000000032767", true},
                    DelayCase{"AllZeros", "0000000000000000000000000", true},
                    DelayCase{"OneOverTheLargest", "32768", false},
                    DelayCase{"LongDigits", "99999999999999", false},
                    DelayCase{"SpaceBefore", " 250", false}, DelayCase{"SpaceAfter", "250 ", false},
                    DelayCase{"Plus", "+250", false}, DelayCase{"Minus", "-250", false},
                    DelayCase{"Point", "2.5", false}, DelayCase{"HexDollar", "$FA", false},
                    DelayCase{"HexPrefix", "0x1F", false}, DelayCase{"Letter", "25O", false},
                    DelayCase{"Blank", " ", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The check runs even with PTT off and the box disabled, so "1e3" still stops the save.
TEST_F(ConfigDialogTest, DelayIsCheckedAlsoWhileItsBoxIsDisabled) {
  Start(StartSettings("None"));
  const std::string before = SettingsFile();
  Configure();
  ASSERT_FALSE(config->EditPTTDelay->Enabled());
  config->EditPTTDelay->SetText("1e3");
  config->btnSave->Click();
  EXPECT_EQ(dialogs.MessageTexts(), Strings{kInvalidDelay});
  EXPECT_TRUE(config->Showing());
  EXPECT_EQ(SettingsFile(), before);
}

struct FaultCase {
  const char* name;
  FaultyFileSystem::Operation operation;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ConfigWriteFailureTest : public ConfigDialogTest,
                               public testing::WithParamInterface<FaultCase> {};

TEST_P(ConfigWriteFailureTest, FailedWriteIsReportedHidesAndChangesNothing) {
  // Used only by this save; the settings in the folder are read through it as well at start-up.
  FaultyFileSystem files;
  Start(StartSettings("LPT2"), files);
  // Changed behind the main window's back: a reload after the failure would take LPT1 from it.
  folder.WriteFile("settings.ini", StartSettings("LPT1"));
  const std::string before = SettingsFile();
  Configure();
  config->MsgButtons[2]->SetCaption("lost");
  config->PathEdits[2]->SetText("/lost.wav");
  config->chkPTTEnable->SetChecked(false);
  // Armed only after start-up, so the first load goes through.
  files.FailOn(GetParam().operation, 1);

  config->btnSave->Click();

  // After the failure the dialog hides, the file stays as it was with nothing left beside it, and
  // no handle stays open. The main window keeps PTT on with LPT2 rather than reloading the changed
  // file.
  EXPECT_EQ(dialogs.messages, (Messages{{MessageKind::Error, kWriteFailed}}));
  EXPECT_FALSE(config->Showing());
  EXPECT_EQ(SettingsFile(), before);
  EXPECT_EQ(folder.Listing(), "settings.ini");
  EXPECT_EQ(files.openHandles, 0);
  EXPECT_EQ(MainCaptions(), kCaptions);
  EXPECT_EQ(main->FilePaths, kPaths);
  EXPECT_TRUE(main->PTTSetup.Enabled);
  EXPECT_EQ(main->PortAddress, 0x278);

  Configure();  // the unsaved edits are gone
  EXPECT_EQ(DialogCaptions(), kCaptions);
  EXPECT_EQ(DialogPaths(), kPaths);
  EXPECT_TRUE(config->chkPTTEnable->Checked());
}

// One case for each step a save takes: making a file beside the settings, writing, closing, then
// putting it in the settings file's place.
INSTANTIATE_TEST_SUITE_P(
    Faults, ConfigWriteFailureTest,
    testing::Values(FaultCase{"Create", FaultyFileSystem::Operation::CreateBeside},
                    FaultCase{"Write", FaultyFileSystem::Operation::Write},
                    FaultCase{"Close", FaultyFileSystem::Operation::Close},
                    FaultCase{"Replace", FaultyFileSystem::Operation::Replace}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder lets the save put a new file in the place of the old one, which would drop the
// operator's mark, and a hard link or another owner with it.
TEST_F(ConfigDialogTest, ReadOnlySettingsFileIsAWriteFailureAndStaysAsItWas) {
  Start();
  const std::string before = SettingsFile();
  const std::filesystem::path file = folder.Path() + "settings.ini";
  using std::filesystem::perms;
  // Read-only for everyone, while the folder itself stays writable.
  std::filesystem::permissions(file, perms::owner_read | perms::group_read | perms::others_read);
  Configure();
  config->MsgButtons[2]->SetCaption("lost");

  config->btnSave->Click();

  EXPECT_EQ(dialogs.messages, (Messages{{MessageKind::Error, kWriteFailed}}));
  EXPECT_EQ(SettingsFile(), before);
  EXPECT_EQ(folder.Listing(), "settings.ini");
  // Masking with perms::all compares only the permission bits.
  EXPECT_EQ(std::filesystem::status(file).permissions() & perms::all,
            perms::owner_read | perms::group_read | perms::others_read);
  EXPECT_EQ(MainCaptions(), kCaptions);
  // Writable again, so that the folder can be removed on Windows too.
  std::filesystem::permissions(file, perms::owner_write, std::filesystem::perm_options::add);
}

TEST_F(ConfigDialogTest, SettingsFolderThatIsGoneIsAWriteFailure) {
  folder.WriteFile("settings.ini", "");
  // The program reads from a subfolder that does not exist; the empty settings.ini beside it is
  // there only to be listed unchanged afterwards.
  StartIn(folder.Path() + "gone/");
  // Drops whatever start-up reported about the missing file, so only the save's message is
  // compared.
  dialogs.messages.clear();
  Configure();
  config->btnSave->Click();
  EXPECT_EQ(dialogs.messages, (Messages{{MessageKind::Error, kWriteFailed}}));
  EXPECT_FALSE(config->Showing());
  EXPECT_EQ(folder.Listing(), "settings.ini");
}

// A file name may itself hold a line break, and the input box's text comes back as typed. Either
// would end its line in the file and turn the rest into settings of their own.
struct LineBreakCase {
  const char* name;
  void (*edit)(TfrmConfig&, ScriptedDialogs&);
  const char* message;
};

void PrintTo(const LineBreakCase& c, std::ostream* os) { *os << c.name; }

class ConfigLineBreakTest : public ConfigDialogTest,
                            public testing::WithParamInterface<LineBreakCase> {};

TEST_P(ConfigLineBreakTest, ValueWithALineBreakIsRefusedBeforeAnythingIsWritten) {
  Start();
  Configure();
  config->MsgButtons[0]->SetCaption("edited");
  GetParam().edit(*config, dialogs);
  // Clears anything the edit step raised, so only the save's warning is compared.
  dialogs.messages.clear();

  config->btnSave->Click();

  EXPECT_EQ(dialogs.messages, (Messages{{MessageKind::Warning, GetParam().message}}));
  EXPECT_TRUE(config->Showing());
  // The file still equals the start-up text byte for byte.
  EXPECT_EQ(SettingsFile(), StartSettings());
  EXPECT_EQ(folder.Listing(), "settings.ini");
  EXPECT_EQ(MainCaptions(), kCaptions);
  EXPECT_EQ(DialogCaptions()[0], "edited");
}

// Rows in the warnings count from 1: slot 2 is Row 3, slot 6 is Row 7 and slot 4 is Row 5.
constexpr const char* kPathBreak3 =
    "Row 3: the file path holds a line break, which settings.ini cannot store. Choose the file "
    "again or type its path.";
constexpr const char* kPathBreak7 =
    "Row 7: the file path holds a line break, which settings.ini cannot store. Choose the file "
    "again or type its path.";
constexpr const char* kCaptionBreak5 =
    "Row 5: the description holds a line break, which settings.ini cannot store. Change the "
    "description.";

INSTANTIATE_TEST_SUITE_P(
    Values, ConfigLineBreakTest,
    testing::Values(LineBreakCase{"ChosenFileNameWithLf",
                                  [](TfrmConfig& c, ScriptedDialogs& d) {
                                    // A chosen name with an LF which, written raw, would add a
                                    // PTTPort=None line.
                                    d.fileAnswers = {std::string("/wav/cq\nPTTPort=None.wav")};
                                    c.PathButtons[2]->Click();
                                  },
                                  kPathBreak3},
                    LineBreakCase{"PathWithCrLf",
                                  [](TfrmConfig& c, ScriptedDialogs&) {
                                    c.PathEdits[6]->SetText("/wav/a.wav\r\nPTTDelay=x");
                                  },
                                  kPathBreak7},
                    LineBreakCase{"DescriptionWithLf",
                                  [](TfrmConfig& c, ScriptedDialogs& d) {
                                    d.inputAnswers = {std::string("TU\nfilepath0=")};
                                    c.MsgButtons[4]->Click();
                                  },
                                  kCaptionBreak5}),
    [](const auto& info) { return std::string(info.param.name); });

// A hand edit may leave a CR that is no line's end; the file reads it as part of the value, and a
// save writes it back as it is.
TEST_F(ConfigDialogTest, LoneCrInTheFileIsSavedBackByteForByte) {
  SlotTexts paths = kPaths;
  SlotTexts captions = kCaptions;
  // A CR inside a path and one at the end of a caption; since lines end in CRLF, "QRX\r" lies in
  // the file as "QRX\r\r\n".
  paths[2] = "/m/a\rgn.wav";
  captions[5] = "QRX\r";
  const std::string edited = SettingsText(paths, captions, "LPT1", "120");
  Start(edited);
  Configure();

  config->btnSave->Click();

  EXPECT_EQ(dialogs.messages, Messages{});
  // The CRs come back unchanged, and no line-break warning is raised for them.
  EXPECT_EQ(SettingsFile(), edited);
  EXPECT_EQ(main->FilePaths, paths);
  EXPECT_EQ(MainCaptions(), captions);
}

// --- Showing and hiding -------------------------------------------------------------------------

enum class HideBy { Cancel, CloseBox };

class ConfigHideTest : public ConfigDialogTest, public testing::WithParamInterface<HideBy> {};

TEST_P(ConfigHideTest, ConfigureWhileShownKeepsEditsAndHidingDiscardsThem) {
  Start();
  const std::string before = SettingsFile();
  Configure();
  config->MsgButtons[0]->SetCaption("unsaved");
  config->PathEdits[4]->SetText("/unsaved.wav");
  config->chkPTTEnable->SetChecked(false);
  config->EditPTTDelay->SetText("999");
  // A second Configure while the dialog is showing must not copy the main window's state over the
  // four edits.
  Configure();
  EXPECT_EQ(config->MsgButtons[0]->Caption(), "unsaved");
  EXPECT_EQ(config->PathEdits[4]->Text(), "/unsaved.wav");
  EXPECT_FALSE(config->chkPTTEnable->Checked());
  EXPECT_EQ(config->EditPTTDelay->Text(), "999");

  if (GetParam() == HideBy::Cancel) {
    config->BitBtn1->Click();
  } else {
    Operator::CloseBox(*config);
  }
  EXPECT_FALSE(config->Showing());
  EXPECT_EQ(SettingsFile(), before);
  EXPECT_TRUE(dialogs.messages.empty());

  // After hiding without a save, the next Configure copies the main window's state in again and
  // undoes all four edits.
  Configure();
  EXPECT_EQ(DialogCaptions(), kCaptions);
  EXPECT_EQ(DialogPaths(), kPaths);
  EXPECT_TRUE(config->chkPTTEnable->Checked());
  EXPECT_TRUE(config->EditPTTDelay->Enabled());
  EXPECT_EQ(config->EditPTTDelay->Text(), "120");
}

INSTANTIATE_TEST_SUITE_P(Hiding, ConfigHideTest, testing::Values(HideBy::Cancel, HideBy::CloseBox),
                         [](const auto& info) {
                           return std::string(info.param == HideBy::Cancel ? "Cancel" : "CloseBox");
                         });

// --- Keys ---------------------------------------------------------------------------------------

TEST_F(ConfigDialogTest, EnterInTheDelayBoxSavesWhatWasTyped) {
  Start();
  ShowActive();
  config->EditPTTDelay->SetFocus();
  // "05" typed after the 120 already there gives 12005; Enter in the edit box goes to Save, the
  // default button.
  Operator::TypeAtEnd(*config->EditPTTDelay, "05");
  Operator::Press(VirtualKey::Return);
  EXPECT_FALSE(config->Showing());
  EXPECT_TRUE(SettingsFile().ends_with("\r\nPTTDelay=12005\r\n"));
  EXPECT_EQ(main->PTTSetup.Delay, 12005);
}

TEST_F(ConfigDialogTest, EnterClicksTheFocusedButtonInsteadOfSave) {
  Start();
  const std::string before = SettingsFile();
  ShowActive();
  // A single cancelled answer: Enter on a focused browse button opens the file dialog once and
  // saves nothing.
  dialogs.fileAnswers = {std::nullopt};
  config->PathButtons[0]->SetFocus();
  Operator::Press(VirtualKey::Return);
  EXPECT_EQ(dialogs.fileStarts.size(), 1u);
  EXPECT_TRUE(config->Showing());
  // Enter on a focused Cancel hides without saving, though Save is the default.
  config->BitBtn1->SetFocus();
  Operator::Press(VirtualKey::Return);
  EXPECT_FALSE(config->Showing());
  EXPECT_EQ(SettingsFile(), before);
}

TEST_F(ConfigDialogTest, EscapeDoesNothing) {
  Start();
  const std::string before = SettingsFile();
  ShowActive();
  // Escape from the delay box, Cancel and Save in turn; none of them may hide the dialog or write
  // the file.
  for (TControl* focus :
       std::vector<TControl*>{config->EditPTTDelay, config->BitBtn1, config->btnSave}) {
    focus->SetFocus();
    Operator::Press(VirtualKey::Escape);
  }
  EXPECT_TRUE(config->Showing());
  EXPECT_EQ(SettingsFile(), before);
}

}  // namespace
