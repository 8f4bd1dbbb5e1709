// The program asked to end by a signal (SIGTERM, 15) while a message plays: POSIX only.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/TfrmMain.h"
#include "platform/forms/TApplication.h"
#include "platform/runtime/FileSystem.h"
#include "tests/support/RecordingClock.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedSystemApi.h"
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

}  // namespace
