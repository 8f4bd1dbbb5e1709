#include "app/TfrmMain.h"

#include "core/PttBit.h"
#include "keying/KeyingSequence.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TBusyWait.h"
#include "portio/PortIONames.h"
#include "settings/KeyerSettingsStore.h"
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
  OperatorActed();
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
  if (!clickFromOutside_) OperatorActed();
  const KeyingOutcomeHandler told = std::exchange(outsideTold_, nullptr);
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    if (MsgButtons[slot] != Sender) continue;
    RunKeying(FilePaths[slot], slot, told);
    return;
  }
}

void TfrmMain::RunKeying(const std::string& path, int slot, const KeyingOutcomeHandler& told) {
  // A copy: the sound is played from it on another thread while the window handles events.
  const std::string file = path;
  {
    std::lock_guard lock(shared_);
    onTheAir_ = {.onAir = true, .keyed = false, .slot = slot, .file = file};
  }
  struct OffTheAir {
    TfrmMain& main;
    ~OffTheAir() {
      std::lock_guard lock(main.shared_);
      main.onTheAir_ = {};
    }
  } offTheAir{*this};
  // The window takes no input while the message plays but Escape, which stops it.
  TBusyWait::Run([&](StoppableWait& waits) {
    if (!RadioOutputThere(waits, told)) return;
    KeyingSequence(line_, services_.sound, services_.clock, Application->Dialogs(), waits, reasons_)
        .Run(file, PTTSetup, PortAddress, told);
  });
}

// A radio whose sound output has gone would be keyed with its message on the speakers: the
// message is refused before the line is raised.
bool TfrmMain::RadioOutputThere(StoppableWait& waits, const KeyingOutcomeHandler& told) {
  const std::string sink = keyer_.output;
  if (sink.empty()) return true;
  std::string why;
  try {
    waits.Wait([&](std::stop_token) { why = services_.sound.WhyRadioOutputIsMissing(sink); });
  } catch (const std::exception& error) {
    why = error.what();
  }
  if (why.empty()) return true;
  reasons_.Report(KeyingSequence::kPlaybackTopic, "playback: the radio's sound output \"" + sink +
                                                      "\" is not there (" + why +
                                                      "); the message was not keyed");
  if (told) told(KeyingOutcome::NotPlayed);
  Application->Dialogs().ShowMessage(MessageKind::Error, RadioOutputMissingMessage(sink));
  return false;
}

std::string TfrmMain::RadioOutputMissingMessage(const std::string& sink) {
  return "The radio's sound output \"" + sink + "\" is not there.";
}

void TfrmMain::OperatorActed() {
  if (operatorInput_) operatorInput_();
}

void TfrmMain::PlayFromOutside(int slot, KeyingOutcomeHandler told) {
  if (slot < 0 || slot >= kMessageSlotCount) return;
  outsideTold_ = std::move(told);
  clickFromOutside_ = true;
  try {
    MsgButtons[slot]->Click();
  } catch (...) {
    clickFromOutside_ = false;
    if (const KeyingOutcomeHandler left = std::exchange(outsideTold_, nullptr)) {
      left(KeyingOutcome::NotPlayed);
    }
    throw;
  }
  clickFromOutside_ = false;
  // A button that took no click (none of the forms' own do that) played nothing.
  if (const KeyingOutcomeHandler left = std::exchange(outsideTold_, nullptr)) {
    left(KeyingOutcome::NotPlayed);
  }
}

void TfrmMain::PlayFileFromOutside(const std::string& path, KeyingOutcomeHandler told) {
  RunKeying(path, -1, told);
}

TfrmMain::OnTheAir TfrmMain::NowOnTheAir() const {
  std::lock_guard lock(shared_);
  OnTheAir now = onTheAir_;
  now.keyed = now.onAir && line_.Keyed();
  return now;
}

std::string TfrmMain::PortText() const {
  std::lock_guard lock(shared_);
  return portText_;
}

std::string TfrmMain::RouteText() const {
  std::lock_guard lock(shared_);
  return routeText_;
}

void TfrmMain::SetMenuWindows(TForm& configure, TForm& about) {
  configureWindow_ = &configure;
  aboutWindow_ = &about;
}

void TfrmMain::ConfigureClick(TObject*) {
  OperatorActed();
  if (configureWindow_ != nullptr) configureWindow_->Show();
}

void TfrmMain::About1Click(TObject*) {
  OperatorActed();
  if (aboutWindow_ != nullptr) aboutWindow_->Show();
}

void TfrmMain::LoadSettings() {
  Store().LoadSettings(*this);
  LoadKeyerSettings();
  OpenPttPort();
  if (describeRoute_) DescribeRoute();
}

std::string TfrmMain::ReloadFromOutside() {
  std::string failure;
  try {
    Store().ReadSettings(*this);
  } catch (const SettingsLoadError& error) {
    failure = error.what();
    services_.log.Report(failure);
    Application->Dialogs().ShowMessage(MessageKind::Error, SettingsStore::kLoadFailedMessage);
  }
  LoadKeyerSettings();
  OpenPttPort();
  if (describeRoute_) DescribeRoute();
  return failure;
}

// keyer.ini's complaints are said once while they stay the same, however often it is read.
void TfrmMain::LoadKeyerSettings() {
  KeyerSettingsStore::Complaints complaints;
  keyer_ = KeyerSettingsStore(services_.files, services_.settingsFolder).Load(complaints);
  repeatGap_ = keyer_.RepeatGapMilliseconds();
  services_.sound.SetRadioOutput(keyer_.output);
  std::string said;
  for (const std::string& complaint : complaints) said += (said.empty() ? "" : "; ") + complaint;
  if (said.empty()) {
    reasons_.Clear(KeyerSettingsStore::kFileName);
  } else {
    reasons_.Report(KeyerSettingsStore::kFileName, said);
  }
}

void TfrmMain::KeepRouteDescribed() {
  describeRoute_ = true;
  DescribeRoute();
}

void TfrmMain::DescribeRoute() {
  std::string route = "none";
  if (PTTSetup.Enabled && PortAddress != 0) {
    route = "the port library is not active";
    if (PortIO->IsActive()) {
      try {
        const std::optional<PortRouteInfo> info = PortIO->DescribePort(PortAddress);
        route = info ? info->text : "the port library cannot say";
      } catch (const std::exception& error) {
        route = error.what();
      }
    }
  }
  std::lock_guard lock(shared_);
  portText_ = PTTSetup.PortName;
  routeText_ = route;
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

void TfrmMain::EndOnRequest(int signal, const std::function<void()>& beforeExit) {
  // The GUI thread is inside a message and would end the loop only after it, and a port write
  // may keep it there for seconds: the process ends from here, once the line is down, without
  // the windows' destruction, so the port component is deactivated here too: a driver service
  // this run installed or started must not outlive it (later runs would find it there and
  // never remove it). Otherwise the loop ends as usual, and no message begins meanwhile.
  if (line_.RequestEnd()) {
    line_.DropLineAndExit(128 + signal, [this, &beforeExit] {
      if (beforeExit) beforeExit();
      PortIO->DeactivateDriver();
    });
  }
  Application->TerminateFromAnyThread();
}
