#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/ProgramForms.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/qt/NativeForm.h"
#include "platform/runtime/FileSystem.h"
#include "tests/support/InProcessPortSystem.h"
#include "tests/support/RecordingClock.h"
#include "tests/support/RecordingOperatorLog.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/RunOnCreate.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedSystemApi.h"
#include "tests/support/SimulatedPort.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr const char* kDistinctPaths =
    "filepath0=/m/0.wav\r\nfilepath1=/m/1.wav\r\nfilepath2=/m/2.wav\r\nfilepath3=/m/3.wav\r\n"
    "filepath4=/m/4.wav\r\nfilepath5=/m/5.wav\r\nfilepath6=/m/6.wav\r\nPTTPort=None\r\n"
    "PTTDelay=0\r\n";

using Strings = std::vector<std::string>;

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override { Application->SetDialogs(dialogs); }

  // Start-up as the program body does it, with the given settings file (none when null).
  void Start(const char* settings = kDistinctPaths) {
    if (settings != nullptr) folder.WriteFile("settings.ini", settings);
    const ProgramForms forms = CreateProgramForms(
        *owner, MainWindowServices{system, player, clock, SystemFileSystem(), folder.Path(), log},
        RunOnCreate);
    main = &forms.main;
    about = &forms.about;
    config = &forms.config;
  }

  void ShowAndFocus(TControl* control) {
    main->Show();
    QWidget* window = NativeFormOf(*main).window;
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    if (control != nullptr) {
      control->SetFocus();
    } else {
      window->setFocus();
    }
  }

  QWidget* FocusWidget() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : NativeFormOf(*main).window.data();
  }

  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(FocusWidget(), key, modifiers);
  }

  TempFolder folder;
  SimulatedPort port;
  InProcessPortSystem system{port};
  RecordingPlayer player;
  RecordingClock clock;
  ScriptedDialogs dialogs;
  RecordingOperatorLog log;
  // Last, so that the windows go before the substitutes they use.
  std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
  TfrmMain* main = nullptr;
  TfrmAbout* about = nullptr;
  TfrmConfig* config = nullptr;
};

TEST_F(MainWindowTest, FormAndButtonsHaveTheirPlaces) {
  Start();
  EXPECT_EQ(main->Caption(), "Talmona 1.1b");
  EXPECT_EQ(main->ClientWidth(), 352);
  EXPECT_EQ(main->ClientHeight(), 49);
  EXPECT_EQ(main->Configure->Caption(), "Configure");
  EXPECT_EQ(main->About1->Caption(), "About");
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    const TButton* button = main->MsgButtons[slot];
    EXPECT_EQ(button->Parent(), main->PanelButtons);
    EXPECT_EQ(button->Left(), 7 + 48 * slot) << slot;
    EXPECT_EQ(button->Top(), 8);
    EXPECT_EQ(button->Width(), 41);
    EXPECT_EQ(button->Height(), 25);
  }
}

TEST_F(MainWindowTest, FirstStartWithoutSettingsShowsOneMessageAndDefaults) {
  Start(nullptr);
  EXPECT_EQ(dialogs.MessageTexts(), Strings{"Could not load the configuration file"});
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    EXPECT_EQ(main->MsgButtons[slot]->Caption(), "Msg " + std::to_string(slot + 1));
    EXPECT_EQ(main->FilePaths[slot], "");
  }
  EXPECT_FALSE(main->PTTSetup.Enabled);
  EXPECT_EQ(main->PortAddress, 0);
  EXPECT_TRUE(main->PortIO->ActiveHW());

  ShowAndFocus(nullptr);
  Press(Qt::Key_F1);
  EXPECT_EQ(player.played, Strings{""});
  EXPECT_TRUE(port.accesses.empty());
}

TEST_F(MainWindowTest, InactivePortComponentIsReportedOnceAndMessagesStillPlay) {
  system.libraryPresent = false;
  Start();
  EXPECT_EQ(dialogs.MessageTexts(), Strings{"Could not open port driver"});
  EXPECT_FALSE(main->PortIO->ActiveHW());
  ShowAndFocus(main->MsgButtons[0]);
  Press(Qt::Key_F2);
  EXPECT_EQ(player.played, Strings{"/m/1.wav"});
}

TEST_F(MainWindowTest, KeyingWantedWithInactiveComponentReportsAndPlaysNothing) {
  system.libraryPresent = false;
  Start("PTTPort=LPT1\r\nPTTDelay=100\r\n");
  dialogs.messages.clear();
  ShowAndFocus(main->MsgButtons[0]);
  Press(Qt::Key_F1);
  EXPECT_EQ(dialogs.MessageTexts(), Strings{"An error occured when trying to PTT your radio."});
  EXPECT_TRUE(player.played.empty());
}

// The boxes keep their fixed texts; the log hears why, once per cause, however often the
// operator presses the key.
TEST_F(MainWindowTest, EachReasonReachesTheLogOnceBesideTheFixedBoxes) {
  system.libraryPresent = false;
  Start("filepath0=/m/gone.wav\r\nbtnTextx=Q\r\n");
  player.result = false;
  player.failure = "cannot play \"/m/gone.wav\": no such file";
  ShowAndFocus(main->MsgButtons[0]);
  Press(Qt::Key_F1);
  Press(Qt::Key_F1);
  EXPECT_EQ(dialogs.MessageTexts(),
            (Strings{"Could not load the configuration file", "Could not open port driver",
                     "Could not play the specified sound. Please recheck the\r"
                     "filepath in the configurations.",
                     "Could not play the specified sound. Please recheck the\r"
                     "filepath in the configurations."}));
  ASSERT_EQ(log.lines.size(), 3u) << testing::PrintToString(log.lines);
  EXPECT_EQ(log.lines[0], "settings: " + folder.Path() +
                              "settings.ini line 2: slot is not a digit: 'x'; the lines before it "
                              "are applied, the rest is not read");
  EXPECT_TRUE(log.lines[1].starts_with("port driver: cannot load the port I/O library "))
      << log.lines[1];
  EXPECT_EQ(log.lines[2], "playback: cannot play \"/m/gone.wav\": no such file");
}

TEST_F(MainWindowTest, AKeyingThatFailsOnEveryPressIsLoggedOnce) {
  system.libraryPresent = false;
  Start("PTTPort=LPT1\r\nPTTDelay=100\r\n");
  log.lines.clear();
  ShowAndFocus(main->MsgButtons[0]);
  for (int press = 0; press < 3; ++press) Press(Qt::Key_F1);
  EXPECT_EQ(dialogs.MessageTexts().size(), 4u);
  EXPECT_EQ(log.lines, Strings{"keying: the PTT line at 0x037A could not be raised (Port I/O "
                               "driver is not active); the message was not played"});
}

TEST_F(MainWindowTest, PttPortIsOpenedAsSoonAsItIsKnownAndLeftAsItIs) {
  port.Set(0x27A, 0xCB);
  port.Set(0x37A, 0xCB);
  Start("PTTPort=LPT2\r\n");
  EXPECT_EQ(port.accesses, Strings{"R 027A CB"});

  folder.WriteFile("settings.ini", "PTTPort=LPT1\r\n");
  main->LoadSettings();
  EXPECT_EQ(port.accesses, (Strings{"R 027A CB", "R 037A CB"}));
}

TEST_F(MainWindowTest, F1ToF7KeyTheLineAroundThePlaybackThroughThePortComponent) {
  Start("filepath2=/m/2.wav\r\nPTTPort=LPT2\r\nPTTDelay=300\r\n");
  port.Set(0x27A, 0xCB);
  std::vector<uint8_t> duringPlayback;
  player.whilePlaying = [&] { duringPlayback.push_back(port.Get(0x27A)); };
  ShowAndFocus(main->MsgButtons[0]);
  Press(Qt::Key_F3);
  EXPECT_EQ(player.played, Strings{"/m/2.wav"});
  EXPECT_EQ(duringPlayback, std::vector<uint8_t>{0xCF});
  EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{300});
  EXPECT_EQ(port.Get(0x27A), 0xCB);
}

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int slot;  // -1: nothing plays
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class MainWindowKeyTest : public MainWindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(MainWindowKeyTest, ExactlyOneModifierIgnoresTheKey) {
  Start();
  ShowAndFocus(main->MsgButtons[6]);
  Press(GetParam().key, GetParam().modifiers);
  const Strings expected =
      GetParam().slot < 0 ? Strings{} : Strings{"/m/" + std::to_string(GetParam().slot) + ".wav"};
  EXPECT_EQ(player.played, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MainWindowKeyTest,
    testing::Values(KeyCase{"F3", Qt::Key_F3, Qt::NoModifier, 2},
                    KeyCase{"ShiftF3", Qt::Key_F3, Qt::ShiftModifier, -1},
                    KeyCase{"AltF3", Qt::Key_F3, Qt::AltModifier, -1},
                    KeyCase{"CtrlF3", Qt::Key_F3, Qt::ControlModifier, -1},
                    KeyCase{"CtrlShiftF3", Qt::Key_F3, Qt::ControlModifier | Qt::ShiftModifier, 2},
                    KeyCase{"CtrlAltShiftF3", Qt::Key_F3,
                            Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, 2},
                    KeyCase{"F1", Qt::Key_F1, Qt::NoModifier, 0},
                    KeyCase{"F7", Qt::Key_F7, Qt::NoModifier, 6},
                    KeyCase{"F8", Qt::Key_F8, Qt::NoModifier, -1},
                    KeyCase{"LetterA", Qt::Key_A, Qt::NoModifier, -1},
                    KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, FunctionKeyPlaysItsSlotWhicheverButtonHasTheFocus) {
  Start();
  ShowAndFocus(main->MsgButtons[1]);
  ASSERT_TRUE(main->MsgButtons[1]->Focused());
  Press(Qt::Key_F5);
  EXPECT_EQ(player.played, Strings{"/m/4.wav"});
}

TEST_F(MainWindowTest, FunctionKeyWorksWhenTheWindowItselfHasTheFocus) {
  Start();
  ShowAndFocus(nullptr);
  Press(Qt::Key_F6);
  EXPECT_EQ(player.played, Strings{"/m/5.wav"});
}

TEST_F(MainWindowTest, MouseClickAndSpaceBarPlayTheButtonsSlot) {
  Start();
  ShowAndFocus(main->MsgButtons[3]);
  QTest::mouseClick(main->MsgButtons[5]->Native().widget, Qt::LeftButton);
  Press(Qt::Key_Space);  // the focus moved to the clicked button
  EXPECT_EQ(player.played, (Strings{"/m/5.wav", "/m/5.wav"}));
}

TEST_F(MainWindowTest, AltF4ClosesTheWindowWithoutPlaying) {
  Start();
  ShowAndFocus(main->MsgButtons[0]);
  Press(Qt::Key_F4, Qt::AltModifier);
  EXPECT_TRUE(player.played.empty());
  EXPECT_FALSE(main->Showing());
}

// From the player's thread, as the operator types and clicks while the message plays.
void PostKeys(QWidget* target, std::initializer_list<Qt::Key> keys) {
  for (const Qt::Key key : keys) {
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
  }
}

// A click in the middle of the target, made on the GUI thread and posted later from the
// playback's thread: a mouse event made there would make Qt's pointing device there too, a child
// of the application on the wrong thread.
class PendingClick {
 public:
  explicit PendingClick(QWidget* target) : target_(target) {
    const QPointF middle(target->width() / 2.0, target->height() / 2.0);
    const QPointF global = target->mapToGlobal(middle);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      events_.push_back(std::make_unique<QMouseEvent>(type, middle, global, Qt::LeftButton,
                                                      type == QEvent::MouseButtonPress
                                                          ? Qt::MouseButtons(Qt::LeftButton)
                                                          : Qt::MouseButtons(Qt::NoButton),
                                                      Qt::NoModifier));
    }
  }

  void Post() {
    for (auto& event : events_) QApplication::postEvent(target_, event.release());
    events_.clear();
  }

 private:
  QWidget* target_;
  std::vector<std::unique_ptr<QMouseEvent>> events_;
};

TEST_F(MainWindowTest, InputDuringAMessageWaitsAndRunsInOrderAfterIt) {
  std::string settings = kDistinctPaths;
  settings.replace(settings.find("PTTPort=None"), 12, "PTTPort=LPT1");
  Start(settings.c_str());
  port.Set(0x37A, 0xCB);
  ShowAndFocus(main->MsgButtons[0]);
  QWidget* focus = FocusWidget();
  PendingClick clickOnTheSixth(main->MsgButtons[5]->Native().widget);
  std::vector<size_t> writesBefore;
  player.whilePlaying = [&] {
    writesBefore.push_back(static_cast<size_t>(std::count_if(
        port.accesses.begin(), port.accesses.end(), [](const auto& a) { return a[0] == 'W'; })));
    if (player.played.size() != 1) return;
    PostKeys(focus, {Qt::Key_F2});
    clickOnTheSixth.Post();
    PostKeys(focus, {Qt::Key_F3});
  };
  Press(Qt::Key_F1);
  EXPECT_EQ(player.played, (Strings{"/m/0.wav", "/m/1.wav", "/m/5.wav", "/m/2.wav"}));
  // One after the other: each message keyed once the one before it had released the line.
  EXPECT_EQ(writesBefore, (std::vector<size_t>{1, 3, 5, 7}));
}

TEST_F(MainWindowTest, EscapeStopsTheMessageAndDropsTheInputMadeBeforeIt) {
  Start(
      "filepath0=/m/0.wav\r\nfilepath1=/m/1.wav\r\nfilepath2=/m/2.wav\r\nPTTPort=LPT1\r\n"
      "PTTDelay=0\r\n");
  port.Set(0x37A, 0xCB);
  port.accesses.clear();  // the port opened at start-up
  ShowAndFocus(main->MsgButtons[0]);
  QWidget* focus = FocusWidget();
  player.whilePlaying = [&] {
    if (player.played.size() != 1) return;
    PostKeys(focus, {Qt::Key_F2, Qt::Key_Escape, Qt::Key_F3});
    player.PlayUntilStopped();
  };
  Press(Qt::Key_F1);
  EXPECT_EQ(player.played, (Strings{"/m/0.wav", "/m/2.wav"}));
  EXPECT_EQ(player.stoppedPlays, (std::vector<bool>{true, false}));
  EXPECT_TRUE(dialogs.messages.empty());
  // Each keyed and released on its own, the stopped one as after a sound.
  const Strings keyedAndReleased{"R 037A CB", "R 037A CB", "W 037A CF",
                                 "R 037A CF", "R 037A CF", "W 037A CB"};
  Strings both = keyedAndReleased;
  both.insert(both.end(), keyedAndReleased.begin(), keyedAndReleased.end());
  EXPECT_EQ(port.accesses, both);
}

TEST_F(MainWindowTest, ReleaseFailureReachesTheApplicationsHandler) {
  Start("PTTPort=LPT1\r\n");
  port.Set(0x37A, 0xCB);
  player.whilePlaying = [&] { port.refuses = true; };
  ShowAndFocus(main->MsgButtons[0]);
  Press(Qt::Key_F1);
  EXPECT_EQ(dialogs.MessageTexts(), Strings{"port not reachable"});
  EXPECT_TRUE(main->Showing());
}

TEST_F(MainWindowTest, ConfigureTwiceShowsOneWindowAndKeysStillWork) {
  Start();
  int shows = 0;
  config->OnShow = [&](TObject*) { ++shows; };
  ShowAndFocus(main->MsgButtons[0]);
  main->Configure->Click();
  main->Configure->Click();
  EXPECT_TRUE(config->Showing());
  EXPECT_EQ(shows, 1);
  ShowAndFocus(main->MsgButtons[0]);
  Press(Qt::Key_F2);
  EXPECT_EQ(player.played, Strings{"/m/1.wav"});
  EXPECT_EQ(config->Caption(), "Configure Talmona 1.1b");
}

TEST_F(MainWindowTest, AboutShowsItsWindowNonModally) {
  Start();
  main->About1->Click();
  main->About1->Click();
  EXPECT_TRUE(about->Showing());
  EXPECT_EQ(about->Caption(), "About Talmona 1.1b");
  about->Close();
  EXPECT_FALSE(about->Showing());
  main->About1->Click();
  EXPECT_TRUE(about->Showing());
}

TEST_F(MainWindowTest, ShutDownDropsALineLeftKeyedAndFreesTheLibrary) {
  Start("PTTPort=LPT1\r\n");
  port.Set(0x37A, 0xCB);
  player.whilePlaying = [&] { port.refuses = true; };
  ShowAndFocus(main->MsgButtons[0]);
  Press(Qt::Key_F1);  // the release fails and leaves the line keyed
  ASSERT_EQ(port.Get(0x37A), 0xCF);
  port.refuses = false;
  owner.reset();  // the windows go, the main window last
  EXPECT_EQ(port.Get(0x37A), 0xCB);
  EXPECT_EQ(system.loadedNow, 0);
}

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
