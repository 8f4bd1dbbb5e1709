#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "app/MainWindowServices.h"
#include "config/ConfigHost.h"
#include "core/MessageSlots.h"
#include "core/PTT.h"
#include "keying/KeyedLineGuard.h"
#include "keying/KeyingOutcome.h"
#include "keying/PortAccess.h"
#include "platform/components/StoppableWait.h"
#include "platform/diagnostics/OncePerCause.h"
#include "platform/forms/TButton.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TMainMenu.h"
#include "platform/forms/TMenuItem.h"
#include "platform/forms/TPanel.h"
#include "portio/TPortIO.h"
#include "settings/KeyerSettings.h"
#include "settings/SettingsState.h"

// The main window: seven message buttons that play their messages, keying the transmitter
// around them, and the menu bar that opens the configuration and About windows.
class TfrmMain : public TForm, private SettingsState, private PortAccess, private ConfigHost {
 public:
  TfrmMain(TComponent* owner, MainWindowServices services);
  ~TfrmMain() override;

  TPanel* PanelButtons;
  TMainMenu* MainMenu1;
  TMenuItem* About1;
  TMenuItem* Configure;
  TPortIO* PortIO;

  std::array<TButton*, kMessageSlotCount> MsgButtons{};
  std::array<std::string, kMessageSlotCount> FilePaths;
  PTT PTTSetup;
  uint16_t PortAddress = 0;

  void FormCreate(TObject* Sender);
  void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void MessageButtonClick(TObject* Sender);
  void ConfigureClick(TObject* Sender);
  void About1Click(TObject* Sender);

  // Reads "settings.ini" beside the executable into the captions, paths and PTT settings, and
  // "keyer.ini" beside it.
  void LoadSettings();

  // What other programs ask of the window, each in the operator's input's turn (see
  // OutsideInput), on the GUI thread. A slot plays exactly as its F-key does, a file of its own
  // keyed by the window's PTT settings; told hears the outcome once the line is down.
  void PlayFromOutside(int slot, KeyingOutcomeHandler told);
  void PlayFileFromOutside(const std::string& path, KeyingOutcomeHandler told);
  // LoadSettings, with why settings.ini could not be read; empty when it was.
  std::string ReloadFromOutside();
  // Told on the GUI thread of every key and click of the operator's in the window.
  void SetOperatorInputHandler(std::function<void()> handler) {
    operatorInput_ = std::move(handler);
  }

  // What is on the air, for any thread.
  struct OnTheAir {
    bool onAir = false;
    bool keyed = false;
    int slot = -1;  // -1 for a file of its own
    std::string file{};
  };
  OnTheAir NowOnTheAir() const;
  // The port as the settings name it and how it reaches the radio, for any thread.
  std::string PortText() const;
  std::string RouteText() const;
  // From now on the route is looked up again after every load, for RouteText; on the GUI
  // thread, since the port library is asked.
  void KeepRouteDescribed();
  // The box of a message refused because keyer.ini's Output is not there.
  static std::string RadioOutputMissingMessage(const std::string& sink);

  // keyer.ini's, as last read; for any thread.
  int RepeatGapMilliseconds() const { return repeatGap_; }

  // A request from outside to end the program, on any thread: with a message in progress the
  // line is dropped, the port component deactivated and the process ends at once; otherwise
  // the message loop ends as usual, and no message starts before it has, not even one whose
  // key was held back while the last one played. beforeExit runs once the line is down, before
  // a process that was keying ends at once.
  void EndOnRequest(int signal, const std::function<void()>& beforeExit = {});

  // The windows that the menu's Configure and About open; until they are given the two items
  // open nothing.
  void SetMenuWindows(TForm& configure, TForm& about);
  // What the configuration dialog reads of this window and has it do.
  ConfigHost& AsConfigHost() { return *this; }

 private:
  void CreateMessageButtons();
  void OperatorActed();
  void RunKeying(const std::string& path, int slot, const KeyingOutcomeHandler& told);
  void LoadKeyerSettings();
  bool RadioOutputThere(StoppableWait& waits, const KeyingOutcomeHandler& told);
  void DescribeRoute();
  void ActivatePortDriver();
  void OpenPttPort();

  void SetSlotCaption(int slot, std::string_view caption) override;
  void SetSlotPath(int slot, std::string_view path) override;
  PTT& Ptt() override { return PTTSetup; }
  void SetPortAddress(uint16_t address) override { PortAddress = address; }

  SettingsInForce CurrentSettings() const override;
  SettingsStore Store() const override;
  void ReloadSettings() override { LoadSettings(); }

  uint8_t ReadPortByte(uint16_t port) override { return PortIO->ReadPortByte(port); }
  void WritePortByte(uint16_t port, uint8_t value) override { PortIO->WritePortByte(port, value); }
  std::optional<PttLineState> ReadPttLine(uint16_t port) override {
    return PortIO->ReadPttLine(port);
  }

  MainWindowServices services_;
  // The keying's and the playback's reasons, said once per cause over the window's life.
  OncePerCause reasons_{services_.log};
  TForm* configureWindow_ = nullptr;
  TForm* aboutWindow_ = nullptr;
  KeyedLineGuard line_{static_cast<PortAccess&>(*this)};

  std::function<void()> operatorInput_;
  // Set while a click comes from another program, which is no input of the operator's.
  bool clickFromOutside_ = false;
  KeyingOutcomeHandler outsideTold_;
  KeyerSettings keyer_;
  std::atomic<int> repeatGap_{KeyerSettings::kDefaultRepeatGapMilliseconds};
  mutable std::mutex shared_;  // guards what other threads read: the three below
  OnTheAir onTheAir_;
  std::string portText_;
  std::string routeText_;
  bool describeRoute_ = false;
};
