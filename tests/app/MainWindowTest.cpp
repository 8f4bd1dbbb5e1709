/*
 * Drives the main window through start-up, keys, clicks and control requests against recording
 * substitutes for the port, player, clock, dialogs and log. Each test calls Start, which writes
 * the settings file into a temporary folder and builds the forms under one owner, and usually
 * ShowAndFocus before pressing keys through Operator. Input meant to arrive while a message plays
 * is queued in LaterInput and sent from the player's whilePlaying callback, so the tests can check
 * that held input runs in order after the message. Parameterised suites cover modifier keys, focus
 * moves while an error box shows, and line states reported by the port library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "app/MainWindowControl.h"
#include "app/ProgramForms.h"
#include "platform/forms/TApplication.h"
#include "platform/runtime/FileSystem.h"
#include "tests/support/InProcessPortSystem.h"
#include "tests/support/LaterInput.h"
#include "tests/support/Operator.h"
#include "tests/support/RecordingClock.h"
#include "tests/support/RecordingOperatorLog.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/RunOnCreate.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SimulatedPort.h"
#include "tests/support/TempFolder.h"

namespace {

// Gives the seven entries filepath0 to filepath6 the distinct files /m/0.wav to /m/6.wav, with no
// PTT port and no delay, so a played path names the slot that ran and nothing touches the port.
constexpr const char* kDistinctPaths =
    "filepath0=/m/0.wav\r\nfilepath1=/m/1.wav\r\nfilepath2=/m/2.wav\r\nfilepath3=/m/3.wav\r\n"
    "filepath4=/m/4.wav\r\nfilepath5=/m/5.wav\r\nfilepath6=/m/6.wav\r\nPTTPort=None\r\n"
    "PTTDelay=0\r\n";

using Strings = std::vector<std::string>;

// The function key Fn.
constexpr uint16_t F(int n) { return static_cast<uint16_t>(VirtualKey::F1 + n - 1); }

// Holds the substitutes the window is built on as fields, so each test can script them before
// Start and read what they recorded afterwards.
class MainWindowTest : public testing::Test {
 protected:
  // The dialogs are installed before any form exists, so boxes raised during start-up, such as the
  // one for a missing settings file, are recorded rather than shown.
  void SetUp() override { Application->SetDialogs(dialogs); }

  // Start-up as the program body does it, with the given settings file (none when null).
  void Start(const char* settings = kDistinctPaths) {
    // A null settings leaves the folder without settings.ini, which is how the first-start test
    // makes loading fail.
    if (settings != nullptr) folder.WriteFile("settings.ini", settings);
    // The forms are owned by owner, so the raw pointers stored below stay valid until owner is
    // reset or the fixture ends.
    const ProgramForms forms = CreateProgramForms(
        *owner, MainWindowServices{system, player, clock, SystemFileSystem(), folder.Path(), log},
        RunOnCreate);
    main = &forms.main;
    about = &forms.about;
    config = &forms.config;
  }

  // Key handling is tested both with a button focused and with the form itself focused, so a null
  // control puts the focus on the form.
  void ShowAndFocus(TControl* control) {
    Operator::ShowActive(*main);
    if (control != nullptr) {
      control->SetFocus();
    } else {
      Operator::FocusForm(*main);
    }
  }

  TempFolder folder;
  SimulatedPort port;
  // Setting libraryPresent to false before Start makes the window's port component inactive.
  InProcessPortSystem system{port};
  RecordingPlayer player;
  RecordingClock clock;
  ScriptedDialogs dialogs;
  RecordingOperatorLog log;
  // Last, so that the windows go before the substitutes they use.
  std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
  // Null until Start runs, so each test must call Start before touching the windows.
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
    // Buttons sit 48 pixels apart from a left edge of 7, so slot 6 is expected at 7 + 48 * 6 =
    // 295.
    EXPECT_EQ(button->Left(), 7 + 48 * slot) << slot;
    EXPECT_EQ(button->Top(), 8);
    EXPECT_EQ(button->Width(), 41);
    EXPECT_EQ(button->Height(), 25);
  }
}

TEST_F(MainWindowTest, FirstStartWithoutSettingsShowsOneMessageAndDefaults) {
  Start(nullptr);
  // A missing settings file gives exactly one box, after which the defaults apply.
  EXPECT_EQ(dialogs.MessageTexts(), Strings{"Could not load the configuration file"});
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    EXPECT_EQ(main->MsgButtons[slot]->Caption(), "Msg " + std::to_string(slot + 1));
    EXPECT_EQ(main->FilePaths[slot], "");
  }
  EXPECT_FALSE(main->PTTSetup.Enabled);
  EXPECT_EQ(main->PortAddress, 0);
  EXPECT_TRUE(main->PortIO->ActiveHW());

  // F1 still plays, with the empty default path of slot 0, and with PTT off the port is neither
  // read nor written.
  ShowAndFocus(nullptr);
  Operator::Press(F(1));
  EXPECT_EQ(player.played, Strings{""});
  EXPECT_TRUE(port.accesses.empty());
}

TEST_F(MainWindowTest, InactivePortComponentIsReportedOnceAndMessagesStillPlay) {
  system.libraryPresent = false;
  Start();
  // The driver failure is shown once at start-up; playback without keying is unaffected, so F2
  // still plays slot 1.
  EXPECT_EQ(dialogs.MessageTexts(), Strings{"Could not open port driver"});
  EXPECT_FALSE(main->PortIO->ActiveHW());
  ShowAndFocus(main->MsgButtons[0]);
  Operator::Press(F(2));
  EXPECT_EQ(player.played, Strings{"/m/1.wav"});
}

TEST_F(MainWindowTest, KeyingWantedWithInactiveComponentReportsAndPlaysNothing) {
  system.libraryPresent = false;
  Start("PTTPort=LPT1\r\nPTTDelay=100\r\n");
  // The start-up boxes are cleared so that just the box from the key press is compared.
  dialogs.messages.clear();
  ShowAndFocus(main->MsgButtons[0]);
  Operator::Press(F(1));
  EXPECT_EQ(dialogs.MessageTexts(), Strings{"An error occured when trying to PTT your radio."});
  // Keying was asked for and could not happen, so the message is not played at all.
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
  Operator::Press(F(1));
  Operator::Press(F(1));
  // The playback box repeats for each press, while the log, checked next, holds each of the three
  // causes once.
  EXPECT_EQ(dialogs.MessageTexts(),
            (Strings{"Could not load the configuration file", "Could not open port driver",
                     "Could not play the specified sound. Please recheck the\r"
                     "filepath in the configurations.",
                     "Could not play the specified sound. Please recheck the\r"
                     "filepath in the configurations."}));
  ASSERT_EQ(log.lines.size(), 3u) << testing::PrintToString(log.lines);
  // folder.Path() is joined straight to settings.ini, so the path is expected to end with its
  // separator.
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
  // Start-up log lines are cleared so that just what the three presses add is counted.
  log.lines.clear();
  ShowAndFocus(main->MsgButtons[0]);
  for (int press = 0; press < 3; ++press) Operator::Press(F(1));
  // One start-up driver box plus one keying box for each of three presses gives four, while the
  // log takes the keying failure once.
  EXPECT_EQ(dialogs.MessageTexts().size(), 4u);
  EXPECT_EQ(log.lines, Strings{"keying: the PTT line at 0x037A could not be raised (Port I/O "
                               "driver is not active); the message was not played"});
}

TEST_F(MainWindowTest, PttPortIsOpenedAsSoonAsItIsKnownAndLeftAsItIs) {
  port.Set(0x27A, 0xCB);
  port.Set(0x37A, 0xCB);
  // LPT2 is expected at 0x27A; the port is read once as soon as the setting is known, and nothing
  // is written back.
  Start("PTTPort=LPT2\r\n");
  EXPECT_EQ(port.accesses, Strings{"R 027A CB"});

  folder.WriteFile("settings.ini", "PTTPort=LPT1\r\n");
  // Reloading with LPT1 reads 0x37A at once and leaves the old address untouched.
  main->LoadSettings();
  EXPECT_EQ(port.accesses, (Strings{"R 027A CB", "R 037A CB"}));
}

TEST_F(MainWindowTest, F1ToF7KeyTheLineAroundThePlaybackThroughThePortComponent) {
  Start("filepath2=/m/2.wav\r\nPTTPort=LPT2\r\nPTTDelay=300\r\n");
  port.Set(0x27A, 0xCB);
  std::vector<uint8_t> duringPlayback;
  // Samples the control byte while the sound plays, to see the line raised during it.
  player.whilePlaying = [&] { duringPlayback.push_back(port.Get(0x27A)); };
  ShowAndFocus(main->MsgButtons[0]);
  Operator::Press(F(3));
  EXPECT_EQ(player.played, Strings{"/m/2.wav"});
  // 0xCF is 0xCB with the bit of value 4 set; afterwards the port is expected back at 0xCB.
  EXPECT_EQ(duringPlayback, std::vector<uint8_t>{0xCF});
  // The PTT delay of 300 reaches the clock as a single sleep.
  EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{300});
  EXPECT_EQ(port.Get(0x27A), 0xCB);
}

struct KeyCase {
  const char* name;
  uint16_t key;
  TShiftState shift;
  // slot is the zero-based slot whose file is expected to play.
  int slot;  // -1: nothing plays
};

// Lets gtest name a case by its name in test names and failure messages.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class MainWindowKeyTest : public MainWindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(MainWindowKeyTest, ExactlyOneModifierIgnoresTheKey) {
  Start();
  // The focus is on the last button, so the played path shows which key acted rather than which
  // button was focused.
  ShowAndFocus(main->MsgButtons[6]);
  Operator::Press(GetParam().key, GetParam().shift);
  const Strings expected =
      GetParam().slot < 0 ? Strings{} : Strings{"/m/" + std::to_string(GetParam().slot) + ".wav"};
  EXPECT_EQ(player.played, expected);
}

// One modifier alone suppresses the key, while two or three together let it play, as do unmodified
// F1 and F7; F8, a letter and Escape play nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, MainWindowKeyTest,
    testing::Values(
        KeyCase{"F3", F(3), {}, 2}, KeyCase{"ShiftF3", F(3), {ShiftKey::Shift}, -1},
        KeyCase{"AltF3", F(3), {ShiftKey::Alt}, -1}, KeyCase{"CtrlF3", F(3), {ShiftKey::Ctrl}, -1},
        KeyCase{"CtrlShiftF3", F(3), {ShiftKey::Ctrl, ShiftKey::Shift}, 2},
        KeyCase{"CtrlAltShiftF3", F(3), {ShiftKey::Ctrl, ShiftKey::Alt, ShiftKey::Shift}, 2},
        KeyCase{"F1", F(1), {}, 0}, KeyCase{"F7", F(7), {}, 6}, KeyCase{"F8", F(8), {}, -1},
        KeyCase{"LetterA", 'A', {}, -1}, KeyCase{"Escape", VirtualKey::Escape, {}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, FunctionKeyPlaysItsSlotWhicheverButtonHasTheFocus) {
  Start();
  ShowAndFocus(main->MsgButtons[1]);
  ASSERT_TRUE(main->MsgButtons[1]->Focused());
  Operator::Press(F(5));
  // F5 plays slot 4 although slot 1's button has the focus.
  EXPECT_EQ(player.played, Strings{"/m/4.wav"});
}

TEST_F(MainWindowTest, FunctionKeyWorksWhenTheWindowItselfHasTheFocus) {
  Start();
  ShowAndFocus(nullptr);
  Operator::Press(F(6));
  EXPECT_EQ(player.played, Strings{"/m/5.wav"});
}

TEST_F(MainWindowTest, MouseClickAndSpaceBarPlayTheButtonsSlot) {
  Start();
  ShowAndFocus(main->MsgButtons[3]);
  // The click plays slot 5 and moves the focus to that button, so the Space that follows plays it
  // again.
  Operator::Click(*main->MsgButtons[5]);
  Operator::Press(VirtualKey::Space);  // the focus moved to the clicked button
  EXPECT_EQ(player.played, (Strings{"/m/5.wav", "/m/5.wav"}));
}

TEST_F(MainWindowTest, AltF4ClosesTheWindowWithoutPlaying) {
  Start();
  ShowAndFocus(main->MsgButtons[0]);
  Operator::Press(VirtualKey::F4, {ShiftKey::Alt});
  EXPECT_TRUE(player.played.empty());
  // Alt+F4 closes the window and plays nothing.
  EXPECT_FALSE(main->Showing());
}

TEST_F(MainWindowTest, InputDuringAMessageWaitsAndRunsInOrderAfterIt) {
  std::string settings = kDistinctPaths;
  // Replaces the twelve characters of PTTPort=None with PTTPort=LPT1, keeping the distinct paths.
  settings.replace(settings.find("PTTPort=None"), 12, "PTTPort=LPT1");
  Start(settings.c_str());
  port.Set(0x37A, 0xCB);
  ShowAndFocus(main->MsgButtons[0]);
  // Made here, sent from the player's thread, as the operator types and clicks while the
  // message plays.
  LaterInput input;
  input.Key(F(2));
  input.Click(*main->MsgButtons[5]);
  input.Key(F(3));
  std::vector<size_t> writesBefore;
  // Counts the port writes already made as each playback starts; the queued input is sent during
  // the first message alone, so it must wait until that message ends.
  player.whilePlaying = [&] {
    writesBefore.push_back(static_cast<size_t>(std::count_if(
        port.accesses.begin(), port.accesses.end(), [](const auto& a) { return a[0] == 'W'; })));
    if (player.played.size() != 1) return;
    input.Send();
  };
  Operator::Press(F(1));
  // Each message writes twice, to key and to release, so the first playback sees its own key (1
  // write), the next 1 + 2 = 3, then 5 and 7.
  EXPECT_EQ(player.played, (Strings{"/m/0.wav", "/m/1.wav", "/m/5.wav", "/m/2.wav"}));
  // One after the other: each message keyed once the one before it had released the line.
  EXPECT_EQ(writesBefore, (std::vector<size_t>{1, 3, 5, 7}));
}

// The error box of a message takes the keyboard focus and gives it back somewhere else, as the
// operator's click into the logger does while the message plays; the box is shown with the
// function key not yet handed on to the window. Each press still asks for one message, the one
// held meanwhile too.
struct FocusMove {
  const char* name;
  // Called while the error box shows, to move the focus away as the operator might.
  void (*move)(TfrmMain&);
};

void PrintTo(const FocusMove& m, std::ostream* os) { *os << m.name; }

class MainWindowFocusTest : public MainWindowTest, public testing::WithParamInterface<FocusMove> {};

TEST_P(MainWindowFocusTest, EachKeyAsksForOneMessageWhereverTheFocusGoesMeanwhile) {
  Start();
  // Every playback fails, so each message raises a box during which the focus moves.
  player.result = false;
  ShowAndFocus(main->MsgButtons[0]);
  LaterInput input;
  input.Key(F(2));
  player.whilePlaying = [&] {
    if (player.played.size() == 1) input.Send();
  };
  dialogs.whileShowing = [&] { GetParam().move(*main); };
  Operator::Press(F(1));
  // F1 and the F2 held during it each play once, and each failure shows one box.
  EXPECT_EQ(player.played, (Strings{"/m/0.wav", "/m/1.wav"}));
  EXPECT_EQ(dialogs.messages.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MainWindowFocusTest,
    testing::Values(FocusMove{"ToTheWindowItself", [](TfrmMain& m) { Operator::FocusForm(m); }},
                    FocusMove{"ToAnotherButton", [](TfrmMain& m) { m.MsgButtons[6]->SetFocus(); }},
                    FocusMove{"OutOfTheProgram", [](TfrmMain&) { Operator::FocusNothing(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, EscapeStopsTheMessageAndDropsTheInputMadeBeforeIt) {
  Start(
      "filepath0=/m/0.wav\r\nfilepath1=/m/1.wav\r\nfilepath2=/m/2.wav\r\nPTTPort=LPT1\r\n"
      "PTTDelay=0\r\n");
  port.Set(0x37A, 0xCB);
  // Cleared after Start so that just the accesses of the two messages are compared.
  port.accesses.clear();  // the port opened at start-up
  ShowAndFocus(main->MsgButtons[0]);
  LaterInput input;
  // F2 is typed before Escape and so is dropped by it; F3 comes after Escape and still runs.
  for (const uint16_t key : {F(2), VirtualKey::Escape, F(3)}) input.Key(key);
  player.whilePlaying = [&] {
    if (player.played.size() != 1) return;
    input.Send();
    // Keeps the first message playing until it is stopped, as Escape does to a real sound.
    player.PlayUntilStopped();
  };
  Operator::Press(F(1));
  EXPECT_EQ(player.played, (Strings{"/m/0.wav", "/m/2.wav"}));
  // stoppedPlays records, for each play, whether it was stopped: the first was, the one for F3 was
  // not.
  EXPECT_EQ(player.stoppedPlays, (std::vector<bool>{true, false}));
  EXPECT_TRUE(dialogs.messages.empty());
  // Each keyed and released on its own, the stopped one as after a sound.
  const Strings keyedAndReleased{"R 037A CB", "R 037A CB", "W 037A CF",
                                 "R 037A CF", "R 037A CF", "W 037A CB"};
  // The same six accesses appear twice, once for each played message, with nothing between them.
  Strings both = keyedAndReleased;
  both.insert(both.end(), keyedAndReleased.begin(), keyedAndReleased.end());
  EXPECT_EQ(port.accesses, both);
}

// A route slow to answer the key-up (a stalled daemon, a name that does not resolve): the
// window takes Escape while the port is being written; once the write returns the line drops,
// nothing plays, not even F2 typed before the Escape, and no box is shown.
TEST_F(MainWindowTest, EscapeDuringASlowKeyUpIsTakenMeanwhileAndNothingPlays) {
  Start("filepath0=/m/0.wav\r\nfilepath1=/m/1.wav\r\nPTTPort=LPT1\r\nPTTDelay=0\r\n");
  port.Set(0x37A, 0xCB);
  ShowAndFocus(main->MsgButtons[0]);
  LaterInput input;
  input.Key(F(2));
  input.Key(VirtualKey::Escape);
  bool takenDuringTheWrite = false;
  // Sends the queued keys from inside the write that raises the line and waits until they are
  // taken, so the window must take input while that port call is still in progress.
  port.afterWrite = [&](uint16_t, uint8_t value) {
    if (value == 0xCF) takenDuringTheWrite = input.SendAndAwaitTaken();
  };
  Operator::Press(F(1));
  EXPECT_TRUE(takenDuringTheWrite) << "the window took no input while the port was written";
  EXPECT_TRUE(player.played.empty());
  EXPECT_EQ(port.Get(0x37A), 0xCB);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MainWindowTest, ReleaseFailureReachesTheApplicationsHandler) {
  Start("PTTPort=LPT1\r\n");
  port.Set(0x37A, 0xCB);
  // The port refuses once playing has begun, so the key succeeds but the release fails; its text
  // reaches the application's handler as a box and the window stays open.
  player.whilePlaying = [&] { port.refuses = true; };
  ShowAndFocus(main->MsgButtons[0]);
  Operator::Press(F(1));
  EXPECT_EQ(dialogs.MessageTexts(), Strings{"port not reachable"});
  EXPECT_TRUE(main->Showing());
}

// A port library that says what the line really does: a key-up it reads down fails as an
// inactive component does, a line it loses under the message stops it with a box of its own
// (and the request that asked for it hears so), and a line it still reads keyed after the
// release reaches the application's handler as a failed release does.
struct LineStateCase {
  const char* name;
  uint8_t control;
  // Stands in for the port library's report of the line, given the port and whether a message is
  // playing.
  std::function<PttLineState(SimulatedPort&, bool playing)> library;
  Strings played, boxes;
  std::string logged;
  // The outcome the requester's handler is expected to hear.
  KeyingOutcome told;
};

void PrintTo(const LineStateCase& c, std::ostream* os) { *os << c.name; }

class MainWindowLineStateTest : public MainWindowTest,
                                public testing::WithParamInterface<LineStateCase> {};

TEST_P(MainWindowLineStateTest, TheOperatorIsShownALineThatIsNotWhatTheProgramAskedFor) {
  const LineStateCase& c = GetParam();
  // Atomic because whilePlaying sets it on the player's thread while the library callback reads
  // it.
  std::atomic<bool> playing{false};
  // Installed before Start so that the reads made at start-up also go through the scripted
  // library.
  port.lineState = [&](uint16_t) { return c.library(port, playing); };
  player.whilePlaying = [&] {
    playing = true;
    // A lost line must stop the message, so the player waits for that stop before returning.
    if (c.told == KeyingOutcome::LineLost) player.PlayUntilStopped();
    playing = false;
  };
  Start("filepath0=/m/0.wav\r\nPTTPort=LPT1\r\nPTTDelay=0\r\n");
  port.Set(0x37A, c.control);
  log.lines.clear();
  ShowAndFocus(main->MsgButtons[0]);
  std::vector<KeyingOutcome> told;
  // As the control endpoint hands a request over: on the GUI thread, under its handler.
  Application->Guard(
      [&] { main->PlayFromOutside(0, [&](KeyingOutcome outcome) { told.push_back(outcome); }); });
  EXPECT_EQ(player.played, c.played);
  EXPECT_EQ(dialogs.MessageTexts(), c.boxes);
  EXPECT_EQ(log.lines, Strings{c.logged});
  EXPECT_EQ(told, std::vector<KeyingOutcome>{c.told});
  // In each case the bit of value 4 at the control address ends up clear, so the line is left
  // down.
  EXPECT_EQ(port.Get(0x37A) & 4, 0);
}

using Line = PttLineState::Line;

INSTANTIATE_TEST_SUITE_P(
    Lines, MainWindowLineStateTest,
    testing::Values(
        LineStateCase{
            "AnAbsentPort",
            0xFF,
            [](SimulatedPort&, bool) {
              // Reading the line down at every moment makes keying fail: nothing plays, the keying
              // box shows and the requester hears NotKeyed.
              return PttLineState{Line::Down, "absent: /dev/ttyUSB9: No such file or directory"};
            },
            {},
            {"An error occured when trying to PTT your radio."},
            "keying: the PTT line at 0x037A could not be raised (the port library says it is "
            "down: absent: /dev/ttyUSB9: No such file or directory); the message was not played",
            KeyingOutcome::NotKeyed},
        LineStateCase{
            "TheTransmitLimitUnderTheMessage",
            0xCB,
            [](SimulatedPort& port, bool playing) {
              // Down while playing means the message started and is then stopped as a lost line.
              if (playing) return PttLineState{Line::Down, "dropped at its transmit limit of 1 s"};
              // Outside playback the report follows the port's real bit.
              return PttLineState{(port.Get(0x37A) & 4) != 0 ? Line::Keyed : Line::Down, ""};
            },
            {"/m/0.wav"},
            {"The PTT line was lost during the message; the message was stopped."},
            "keying: the PTT line at 0x037A was lost during the message (the port library says "
            "it is down: dropped at its transmit limit of 1 s); the message was stopped",
            KeyingOutcome::LineLost},
        LineStateCase{
            "ALineLeftKeyed",
            0xCB,
            [](SimulatedPort& port, bool) {
              // Keyed while the bit is set and may-be-keyed once the release clears it, so the
              // release counts as not done.
              if ((port.Get(0x37A) & 4) != 0) return PttLineState{Line::Keyed, ""};
              return PttLineState{Line::MayBeKeyed, "rigctld localhost:4532: RPRT -11"};
            },
            {"/m/0.wav"},
            {"The PTT line may be left keyed after the message."},
            "keying: the PTT line at 0x037A may be left keyed after the message (the port "
            "library says it may be keyed: rigctld localhost:4532: RPRT -11)",
            KeyingOutcome::NotReleased}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ConfigureTwiceShowsOneWindowAndKeysStillWork) {
  Start();
  int shows = 0;
  config->OnShow = [&](TObject*) { ++shows; };
  ShowAndFocus(main->MsgButtons[0]);
  main->Configure->Click();
  // A second click shows no second window, which OnShow counts.
  main->Configure->Click();
  EXPECT_TRUE(config->Showing());
  EXPECT_EQ(shows, 1);
  // The focus is taken back from the config window before F2 is pressed.
  ShowAndFocus(main->MsgButtons[0]);
  Operator::Press(F(2));
  EXPECT_EQ(player.played, Strings{"/m/1.wav"});
  EXPECT_EQ(config->Caption(), "Configure Talmona 1.1b");
}

TEST_F(MainWindowTest, AboutShowsItsWindowNonModally) {
  Start();
  main->About1->Click();
  main->About1->Click();
  EXPECT_TRUE(about->Showing());
  EXPECT_EQ(about->Caption(), "About Talmona 1.1b");
  // Closing the about window lets the next click show it again.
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
  Operator::Press(F(1));  // the release fails and leaves the line keyed
  ASSERT_EQ(port.Get(0x37A), 0xCF);
  // The port accepts again so the write made at shutdown can succeed.
  port.refuses = false;
  owner.reset();  // the windows go, the main window last
  // Destroying the windows lowers the line back to 0xCB and unloads the port library, leaving
  // loadedNow at zero.
  EXPECT_EQ(port.Get(0x37A), 0xCB);
  EXPECT_EQ(system.loadedNow, 0);
}

}  // namespace

namespace {

// Requests of other programs, as the control endpoint hands them to the window.
TEST_F(MainWindowTest, ARequestDuringAMessageWaitsItsTurnBehindTheKeysPressedBeforeIt) {
  Start();
  ShowAndFocus(main->MsgButtons[0]);
  // Wraps the window as the control endpoint sees it.
  MainWindowControl control(*main);
  int operatorInputs = 0;
  // Counts each notice of operator input the window gives the control side.
  control.SetOperatorInputHandler([&] { ++operatorInputs; });
  std::vector<KeyingOutcome> told;
  LaterInput before;
  before.Key(F(2));
  LaterInput after;
  after.Key(F(3));
  // F2, the request for slot 4 and F3 are all made while message 1 plays, and are expected to run
  // in that order once it ends.
  player.whilePlaying = [&] {
    if (player.played.size() != 1) return;
    before.Send();
    control.Play(4, [&](KeyingOutcome outcome) { told.push_back(outcome); });
    after.Send();
  };
  Operator::Press(F(1));
  EXPECT_EQ(player.played, (Strings{"/m/0.wav", "/m/1.wav", "/m/4.wav", "/m/2.wav"}));
  EXPECT_EQ(told, std::vector<KeyingOutcome>{KeyingOutcome::Played});
  // F1, F2 and F3 are the operator's, each told by its key and by its button's click; the
  // request's click is not.
  EXPECT_EQ(operatorInputs, 6);
}

TEST_F(MainWindowTest, EscapeDropsARequestHeldBeforeItAndItsAskerIsTold) {
  Start();
  ShowAndFocus(main->MsgButtons[0]);
  MainWindowControl control(*main);
  std::vector<KeyingOutcome> told;
  LaterInput escape;
  escape.Key(VirtualKey::Escape);
  player.whilePlaying = [&] {
    if (player.played.size() != 1) return;
    // The request is held behind the playing message; the Escape then stops the message and drops
    // the held request, whose handler hears Stopped.
    control.PlayFile("/elsewhere/cq.wav", [&](KeyingOutcome outcome) { told.push_back(outcome); });
    escape.Send();
    player.PlayUntilStopped();
  };
  Operator::Press(F(1));
  EXPECT_EQ(player.played, (Strings{"/m/0.wav"}));
  EXPECT_EQ(told, std::vector<KeyingOutcome>{KeyingOutcome::Stopped});
}

}  // namespace
