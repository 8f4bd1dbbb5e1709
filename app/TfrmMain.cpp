#include "app/TfrmMain.h"

#include "core/PttBit.h"
#include "keying/KeyingSequence.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TBusyWait.h"
#include "portio/PortIONames.h"
#include "settings/SettingsStore.h"

namespace {
constexpr const char* kPortDriverFailedMessage = "Could not open port driver";
constexpr int kButtonTop = 8;
constexpr int kButtonWidth = 41;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 7;
}  // namespace

TfrmMain::TfrmMain(TComponent* owner, MainWindowServices services)
    : TForm(owner), services_(std::move(services)) {
  Name = "frmMain";
  SetCaption("frmMain");
  SetBorderStyle(TFormBorderStyle::bsSingle,
                 {.systemMenu = true, .minimize = true, .maximize = false});
  SetClientSize(352, 49);
  SetPosition(382, 230);
  SetFont(TFont{});
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnKeyDown = [this](TObject* sender, uint16_t& key, TShiftState shift) {
    FormKeyDown(sender, key, shift);
  };

  PanelButtons = &Create<TPanel>();
  PanelButtons->SetParent(this);
  PanelButtons->SetBounds(4, 4, 345, 41);
  PanelButtons->SetBevelInner(TBevelCut::bvLowered);
  PanelButtons->SetBevelOuter(TBevelCut::bvRaised);

  MainMenu1 = &Create<TMainMenu>(*this);
  Configure = &MainMenu1->AddItem("Configure");
  Configure->OnClick = [this](TObject* sender) { ConfigureClick(sender); };
  About1 = &MainMenu1->AddItem("About");
  About1->OnClick = [this](TObject* sender) { About1Click(sender); };

  PortIO = &Create<TPortIO>(services_.system);
  PortIO->SetDriverPath(std::string(kMainWindowDriverPath));
  PortIO->SetDLLPath(std::string(kMainWindowDLLPath));
  // The log outlives the window: the component may still fail when it is destroyed with it.
  PortIO->OnFailure = [&log = services_.log](const std::string& reason) {
    log.Report("port driver: " + reason);
  };
}

TfrmMain::~TfrmMain() {
  // Before the port component goes: a line that may still be keyed is dropped while it can be.
  line_.DropLine();
}

void TfrmMain::FormCreate(TObject*) {
  SetCaption(Application->Title());
  CreateMessageButtons();
  LoadSettings();
  ActivatePortDriver();
  OpenPttPort();
}

void TfrmMain::CreateMessageButtons() {
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    TButton& button = Create<TButton>();
    MsgButtons[slot] = &button;
    button.SetParent(PanelButtons);
    button.SetTop(kButtonTop);
    button.SetWidth(kButtonWidth);
    button.SetHeight(kButtonHeight);
    const TButton* previous = slot == 0 ? nullptr : MsgButtons[slot - 1];
    button.SetLeft(previous == nullptr ? kButtonGap
                                       : previous->Left() + previous->Width() + kButtonGap);
    button.SetCaption(DefaultCaption(slot));
    button.OnClick = [this](TObject* sender) { MessageButtonClick(sender); };
    button.OnKeyDown = [this](TObject* sender, uint16_t& key, TShiftState shift) {
      FormKeyDown(sender, key, shift);
    };
  }
}

void TfrmMain::ActivatePortDriver() {
  bool active = false;
  try {
    PortIO->ActivateDriver();
    active = PortIO->ActiveHW();
  } catch (const std::exception& error) {
    services_.log.Report(std::string("port driver: the activation failed: ") + error.what());
    active = false;
  }
  if (!active) Application->Dialogs().ShowMessage(MessageKind::Error, kPortDriverFailedMessage);
}

void TfrmMain::FormKeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
  if (Shift == TShiftState{ShiftKey::Shift} || Shift == TShiftState{ShiftKey::Alt} ||
      Shift == TShiftState{ShiftKey::Ctrl}) {
    return;
  }
  if (Key >= VirtualKey::F1 && Key < VirtualKey::F1 + kMessageSlotCount) {
    MsgButtons[Key - VirtualKey::F1]->Click();
  }
}

void TfrmMain::MessageButtonClick(TObject* Sender) {
  // Once the window is closed nothing more goes on the air, whatever input is still on its way
  // (a key press handed on after its window has gone, say).
  if (Application->Terminating()) return;
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    if (MsgButtons[slot] != Sender) continue;
    // The window takes no input while the message plays but Escape, which stops it.
    TBusyWait::Run([&](StoppableWait& waits) {
      KeyingSequence(line_, services_.sound, services_.clock, Application->Dialogs(), waits,
                     reasons_)
          .Run(FilePaths[slot], PTTSetup, PortAddress);
    });
    return;
  }
}

void TfrmMain::SetMenuWindows(TForm& configure, TForm& about) {
  configureWindow_ = &configure;
  aboutWindow_ = &about;
}

void TfrmMain::ConfigureClick(TObject*) {
  if (configureWindow_ != nullptr) configureWindow_->Show();
}

void TfrmMain::About1Click(TObject*) {
  if (aboutWindow_ != nullptr) aboutWindow_->Show();
}

void TfrmMain::LoadSettings() {
  Store().LoadSettings(*this);
  OpenPttPort();
}

SettingsStore TfrmMain::Store() const {
  return SettingsStore(services_.files, Application->Dialogs(), services_.settingsFolder,
                       services_.log);
}

SettingsInForce TfrmMain::CurrentSettings() const {
  SettingsInForce settings{.captions = {}, .paths = FilePaths, .ptt = PTTSetup};
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    settings.captions[slot] = MsgButtons[slot]->Caption();
  }
  return settings;
}

// The port library claims a port at its first access and drops pin 16 then, which the kernel
// leaves high: touched as soon as the port is known, a transmitter on it is unkeyed from
// start-up rather than from the first message.
void TfrmMain::OpenPttPort() {
  if (!PTTSetup.Enabled || PortAddress == 0 || !PortIO->IsActive()) return;
  try {
    line_.Read(static_cast<uint16_t>(PortAddress + kControlRegisterOffset));
  } catch (const std::exception&) {
    // A port that cannot be reached is reported when a message is to key it.
  }
}

void TfrmMain::SetSlotCaption(int slot, std::string_view caption) {
  MsgButtons[slot]->SetCaption(std::string(caption));
}

void TfrmMain::SetSlotPath(int slot, std::string_view path) { FilePaths[slot].assign(path); }

void TfrmMain::EndOnRequest(int signal) {
  // The GUI thread is inside a message and would end the loop only after it, and a port write
  // may keep it there for seconds: the process ends from here, once the line is down, without
  // the windows' destruction, so the port component is deactivated here too: a driver service
  // this run installed or started must not outlive it (later runs would find it there and
  // never remove it). Otherwise the loop ends as usual, and no message begins meanwhile.
  if (line_.RequestEnd()) {
    line_.DropLineAndExit(128 + signal, [this] { PortIO->DeactivateDriver(); });
  }
  Application->TerminateFromAnyThread();
}
