// The program asked to end while a message plays: by a signal (SIGTERM, 15), or by the close of
// its window, which must then be the application's main form, in a process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ProgramForms.h"
#include "app/TfrmMain.h"
#include "platform/forms/TApplication.h"
#include "platform/runtime/FileSystem.h"
#include "tests/support/InProcessPortSystem.h"
#include "tests/support/LaterInput.h"
#include "tests/support/Operator.h"
#include "tests/support/RecordingClock.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedSystemApi.h"
#include "tests/support/SimulatedPort.h"
#include "tests/support/TempFolder.h"

namespace {

// A Windows machine that, at the last step of a deactivation, reports on stderr every call the
// program made, for a death test to read once the process has ended.
class ReportingWindows : public ScriptedSystemApi {
 public:
  bool FreeLibrary(ModuleHandle module) override {
    const bool freed = ScriptedSystemApi::FreeLibrary(module);
    for (const std::string& call : calls) std::fprintf(stderr, "%s\n", call.c_str());
    return freed;
  }
};

// Asked to end while a message plays, the program cannot wait for the playback to end: the line
// is dropped at once, and the driver service this run installed and started is still stopped
// and removed before the process ends, or it would stay behind for good.
TEST(MainWindowEndTest, EndRequestDuringPlaybackDropsTheLineThenRemovesTheDriverService) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto endWhilePlaying = [] {
    TempFolder folder;
    folder.WriteFile("settings.ini", "filepath0=/m/cq.wav\r\nPTTPort=LPT1\r\nPTTDelay=0\r\n");
    ReportingWindows windows;  // no "PortIO" service yet: this run creates it
    windows.ports[0x37A] = 0xCB;
    RecordingPlayer player;
    RecordingClock clock;
    ScriptedDialogs dialogs;
    Application->SetDialogs(dialogs);
    TfrmMain main(nullptr,
                  MainWindowServices{windows, player, clock, SystemFileSystem(), folder.Path()});
    main.OnCreate(&main);
    windows.calls.clear();
    player.whilePlaying = [&] { main.EndOnRequest(15); };
    main.MsgButtons[0]->Click();
  };
  EXPECT_EXIT(endWhilePlaying(), testing::ExitedWithCode(128 + 15),
              "PioWritePortUchar\\(port=0x37a, value=0xcf\\).*"
              "PioWritePortUchar\\(port=0x37a, value=0xcb\\).*"
              "ControlService\\(control=1\\).*DeleteService\\(\\).*FreeLibrary\\(\\)");
}

// The close box while a message plays, F2 typed before it: the message stops as with Escape,
// the line drops, the loop is ending, and F2 never plays (it used to, before the close).
TEST(MainWindowEndTest, CloseBoxDuringAMessageStopsItDropsTheLineAndPlaysNothingHeld) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto closeWhilePlaying = [] {
    TempFolder folder;
    folder.WriteFile("settings.ini",
                     "filepath0=/m/0.wav\r\nfilepath1=/m/1.wav\r\nPTTPort=LPT1\r\nPTTDelay=0\r\n");
    SimulatedPort port;
    port.Set(0x37A, 0xCB);
    InProcessPortSystem system{port};
    RecordingPlayer player;
    RecordingClock clock;
    ScriptedDialogs dialogs;
    Application->SetDialogs(dialogs);
    TfrmMain& main =
        CreateProgramForms(*Application, MainWindowServices{system, player, clock,
                                                            SystemFileSystem(), folder.Path()})
            .main;
    Operator::ShowActive(main);
    Operator::FocusForm(main);
    LaterInput input;
    input.Key(static_cast<uint16_t>(VirtualKey::F1 + 1));
    input.CloseBox(main);
    player.whilePlaying = [&] {
      if (player.played.size() != 1) return;
      input.Send();
      player.PlayUntilStopped();
    };
    Operator::Press(VirtualKey::F1);
    std::fprintf(stderr, "played %zu, stopped %d, line %02X, showing %d, ending %d, boxes %zu\n",
                 player.played.size(), player.stoppedPlays == std::vector<bool>{true} ? 1 : 0,
                 port.Get(0x37A), main.Showing() ? 1 : 0, Application->Terminating() ? 1 : 0,
                 dialogs.messages.size());
    std::_Exit(0);
  };
  EXPECT_EXIT(closeWhilePlaying(), testing::ExitedWithCode(0),
              "played 1, stopped 1, line CB, showing 0, ending 1, boxes 0");
}

}  // namespace
