#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/MainWindowServices.h"
#include "config/ConfigHost.h"
#include "core/MessageSlots.h"
#include "core/PTT.h"
#include "keying/KeyedLineGuard.h"
#include "keying/PortAccess.h"
#include "platform/diagnostics/OncePerCause.h"
#include "platform/forms/TButton.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TMainMenu.h"
#include "platform/forms/TMenuItem.h"
#include "platform/forms/TPanel.h"
#include "portio/TPortIO.h"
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

  // Reads "settings.ini" beside the executable into the captions, paths and PTT settings.
  void LoadSettings();

  // A request from outside to end the program, on any thread: with a message in progress the
  // line is dropped, the port component deactivated and the process ends at once; otherwise
  // the message loop ends as usual, and no message starts before it has, not even one whose
  // key was held back while the last one played.
  void EndOnRequest(int signal);

  // The windows that the menu's Configure and About open; until they are given the two items
  // open nothing.
  void SetMenuWindows(TForm& configure, TForm& about);
  // What the configuration dialog reads of this window and has it do.
  ConfigHost& AsConfigHost() { return *this; }

 private:
  void CreateMessageButtons();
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

  MainWindowServices services_;
  // The keying's and the playback's reasons, said once per cause over the window's life.
  OncePerCause reasons_{services_.log};
  TForm* configureWindow_ = nullptr;
  TForm* aboutWindow_ = nullptr;
  KeyedLineGuard line_{static_cast<PortAccess&>(*this)};
};
