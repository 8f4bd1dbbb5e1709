#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "tests/keying/KeyingFixture.h"

namespace {

using Accesses = std::vector<std::string>;

const PTT kLpt1Keyed{true, 250, "LPT1"};

TEST_F(KeyingFixture, KeysPlaysAndReleasesAroundTheMessage) {
  port.Set(0x37A, 0xCB);
  std::vector<bool> keyedDuringPlayback;
  WatchBitDuringPlayback(0x37A, keyedDuringPlayback);
  Run("/msg/cq.wav", kLpt1Keyed, 0x378);
  EXPECT_EQ(port.accesses, (Accesses{"R 037A CB", "R 037A CB", "W 037A CF",     // key up
                                     "R 037A CF", "R 037A CF", "W 037A CB"}));  // release
  EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{250});
  EXPECT_EQ(player.played, std::vector<std::string>{"/msg/cq.wav"});
  EXPECT_EQ(keyedDuringPlayback, std::vector<bool>{true});
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(line.Keyed());
}

TEST_F(KeyingFixture, BitAlreadySetIsNotWrittenButTheDelayRunsAndTheReleaseClearsIt) {
  port.Set(0x27A, 0xC4);
  Run("/msg/a.wav", {true, 10, "LPT2"}, 0x278);
  EXPECT_EQ(port.accesses, (Accesses{"R 027A C4", "R 027A C4", "R 027A C4", "W 027A C0"}));
  EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{10});
}

TEST_F(KeyingFixture, ZeroDelayStillSleepsZero) {
  port.Set(0x37A, 0x00);
  Run("/msg/a.wav", {true, 0, "LPT1"}, 0x378);
  EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{0});
  EXPECT_EQ(port.Get(0x37A), 0x00);
}

struct NoKeyingCase {
  const char* name;
  PTT ptt;
  uint16_t address;
};

void PrintTo(const NoKeyingCase& c, std::ostream* os) { *os << c.name; }

class NoKeyingTest : public KeyingFixture, public testing::WithParamInterface<NoKeyingCase> {};

TEST_P(NoKeyingTest, OnlyPlaysWithoutPortOrDelay) {
  port.refuses = true;  // any port access would fail the sequence
  Run("/msg/a.wav", GetParam().ptt, GetParam().address);
  EXPECT_TRUE(port.accesses.empty());
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(player.played.size(), 1u);
  EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Settings, NoKeyingTest,
                         testing::Values(NoKeyingCase{"EnabledWithoutPort", {true, 100, "COM1"}, 0},
                                         NoKeyingCase{
                                             "DisabledWithPort", {false, 100, "None"}, 0x378},
                                         NoKeyingCase{"NeitherWanted", {false, 0, ""}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyingFixture, UnreachablePortShowsTheKeyingErrorAndPlaysNothing) {
  port.refuses = true;
  Run("/msg/a.wav", kLpt1Keyed, 0x378);
  EXPECT_TRUE(player.played.empty());
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(dialogs.MessageTexts(),
            std::vector<std::string>{"An error occured when trying to PTT your radio."});
  EXPECT_FALSE(line.Keyed());
}

class PlaybackFailureTest : public KeyingFixture, public testing::WithParamInterface<bool> {};

TEST_P(PlaybackFailureTest, FailedPlaybackDropsTheLineBeforeItIsShown) {
  port.Set(0x37A, 0xCB);
  std::vector<uint8_t> controlWhileShown;
  dialogs.whileShowing = [&] { controlWhileShown.push_back(port.Get(0x37A)); };
  if (GetParam()) {
    player.throws = true;
  } else {
    player.result = false;
  }
  Run("/msg/missing.wav", kLpt1Keyed, 0x378);
  EXPECT_EQ(dialogs.messages, (std::vector<ScriptedDialogs::Message>{
                                  {MessageKind::Error,
                                   "Could not play the specified sound. Please recheck the\r"
                                   "filepath in the configurations."}}));
  EXPECT_EQ(controlWhileShown, std::vector<uint8_t>{0xCB});
  EXPECT_EQ(port.accesses.back(), "W 037A CB");
}

INSTANTIATE_TEST_SUITE_P(Failures, PlaybackFailureTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Raises" : "ReturnsFalse"; });

// Each press shows its box; the log hears each cause once, and again once it has come back
// after a press that worked.
TEST_F(KeyingFixture, AKeyingFailureIsLoggedOncePerCause) {
  port.refuses = true;
  Run("/msg/a.wav", kLpt1Keyed, 0x378);
  Run("/msg/b.wav", kLpt1Keyed, 0x378);
  port.refuses = false;
  port.Set(0x37A, 0xCB);
  Run("/msg/a.wav", kLpt1Keyed, 0x378);
  port.refuses = true;
  Run("/msg/a.wav", kLpt1Keyed, 0x378);
  EXPECT_EQ(dialogs.messages.size(), 3u);
  const std::string line =
      "keying: the PTT line at 0x037A could not be raised (port not reachable); the message was "
      "not played";
  EXPECT_EQ(log.lines, (std::vector<std::string>{line, line}));
}

TEST_F(KeyingFixture, APlaybackFailureIsLoggedWithThePlayersReasonOncePerCause) {
  player.result = false;
  player.failure = "cannot play \"/msg/gone.wav\": no such file";
  for (int press = 0; press < 3; ++press) Run("/msg/gone.wav", {false, 0, "None"}, 0);
  player.failure = "cannot play \"/msg/bad.wav\": not a WAV file";
  Run("/msg/bad.wav", {false, 0, "None"}, 0);
  player.throws = true;
  Run("/msg/bad.wav", {false, 0, "None"}, 0);
  EXPECT_EQ(dialogs.messages.size(), 5u);
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"playback: cannot play \"/msg/gone.wav\": no such file",
                                      "playback: cannot play \"/msg/bad.wav\": not a WAV file",
                                      "playback: device gone"}));
}

TEST_F(KeyingFixture, EmptyPathIsPassedOnAsEmptyText) {
  Run("", {false, 0, "None"}, 0);
  EXPECT_EQ(player.played, std::vector<std::string>{""});
}

TEST_F(KeyingFixture, ReleaseFailureReachesTheCaller) {
  port.Set(0x37A, 0xCB);
  player.whilePlaying = [this] { port.refuses = true; };
  EXPECT_THROW(Run("/msg/a.wav", kLpt1Keyed, 0x378), std::runtime_error);
  EXPECT_TRUE(line.Keyed());  // still wanted released: the shut-down tries again
  port.refuses = false;
  line.DropLine();
  EXPECT_EQ(port.Get(0x37A), 0xCB);
  EXPECT_FALSE(line.Keyed());
}

const Accesses kKeyedAndReleased{"R 037A CB", "R 037A CB", "W 037A CF",
                                 "R 037A CF", "R 037A CF", "W 037A CB"};

// The operator stops the message: wherever the stop comes, the line drops as after a sound,
// and nothing is shown, whatever the player made of being cut off.
struct StopCase {
  const char* name;
  enum { InTheDelay, InTheSound, AfterTheLastSample } when;
  bool playerReportsTheCut;  // the player returns false for the sound it cut off
  std::vector<std::string> played;
  std::vector<bool> stoppedSleeps, stoppedPlays;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopTest : public KeyingFixture, public testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, DropsTheLineAsAfterASoundAndShowsNothing) {
  const StopCase& c = GetParam();
  port.Set(0x37A, 0xCB);
  const auto stop = [this] { waits.stop.request_stop(); };
  if (c.when == StopCase::InTheDelay) clock.whileSleeping = stop;
  if (c.when == StopCase::InTheSound) player.whilePlaying = stop;
  if (c.when == StopCase::AfterTheLastSample) {
    player.whilePlaying = [this] { waits.afterEachCall = [this] { waits.stop.request_stop(); }; };
  }
  player.result = !c.playerReportsTheCut;

  Run("/msg/cq.wav", kLpt1Keyed, 0x378);

  EXPECT_EQ(port.accesses, kKeyedAndReleased);
  EXPECT_EQ(player.played, c.played);
  EXPECT_EQ(clock.stoppedSleeps, c.stoppedSleeps);
  EXPECT_EQ(player.stoppedPlays, c.stoppedPlays);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(line.Keyed());
}

const std::vector<std::string> kCq{"/msg/cq.wav"};

INSTANTIATE_TEST_SUITE_P(
    Stops, StopTest,
    testing::Values(
        StopCase{"InTheDelayPlaysNothing", StopCase::InTheDelay, false, {}, {true}, {}},
        StopCase{"InTheSound", StopCase::InTheSound, false, kCq, {false}, {true}},
        StopCase{"InTheSoundReportedAsCut", StopCase::InTheSound, true, kCq, {false}, {true}},
        StopCase{"AfterTheLastSample", StopCase::AfterTheLastSample, false, kCq, {false}, {false}}),
    [](const auto& info) { return std::string(info.param.name); });

// A route that takes seconds to answer the key-up: the key-up is made through the wait, on
// the worker, so the window still sees Escape; the stop counts once the write has returned,
// and then the line drops unplayed and without a box.
TEST_F(KeyingFixture, AStopDuringASlowKeyUpDropsTheLineOnceTheWriteReturnsAndPlaysNothing) {
  port.Set(0x37A, 0xCB);
  std::vector<bool> keyUpInAWait;
  port.afterWrite = [this, &keyUpInAWait](uint16_t, uint8_t value) {
    if ((value & 4) == 0) return;
    keyUpInAWait.push_back(waits.calling > 0);
    waits.stop.request_stop();  // Escape while the route has not answered yet
  };
  Run("/msg/cq.wav", kLpt1Keyed, 0x378);
  EXPECT_EQ(port.accesses, kKeyedAndReleased);
  EXPECT_EQ(keyUpInAWait, std::vector<bool>{true});
  EXPECT_TRUE(player.played.empty());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(line.Keyed());
}

// The route raised after its write had reached the line (an answer lost, say): the line is
// dropped again before the box waits for the operator.
TEST_F(KeyingFixture, AKeyUpThatFailsAfterReachingTheLineDropsItBeforeTheBox) {
  port.Set(0x37A, 0xCB);
  bool failed = false;
  port.afterWrite = [&failed](uint16_t, uint8_t) {
    if (!std::exchange(failed, true)) throw std::runtime_error("no answer");
  };
  std::vector<uint8_t> registerAtTheBox;
  dialogs.whileShowing = [&] { registerAtTheBox.push_back(port.Get(0x37A)); };
  Run("/msg/cq.wav", kLpt1Keyed, 0x378);
  EXPECT_EQ(registerAtTheBox, std::vector<uint8_t>{0xCB});
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{KeyingSequence::kKeyingFailedMessage});
  EXPECT_TRUE(player.played.empty());
  EXPECT_FALSE(line.Keyed());
}

// Once the end has been asked for, no message begins, not even one whose key was held back
// while the last one played: the request is told whether one is still running.
TEST_F(KeyingFixture, NoSequenceBeginsOnceTheEndWasAskedFor) {
  port.Set(0x37A, 0xCB);
  std::vector<bool> running;
  player.whilePlaying = [&] { running.push_back(line.RequestEnd()); };
  Run("/msg/cq.wav", kLpt1Keyed, 0x378);
  running.push_back(line.RequestEnd());
  port.accesses.clear();
  Run("/msg/f2.wav", kLpt1Keyed, 0x378);
  EXPECT_EQ(running, (std::vector<bool>{true, false}));
  EXPECT_EQ(player.played, std::vector<std::string>{"/msg/cq.wav"});
  EXPECT_TRUE(port.accesses.empty());
  EXPECT_FALSE(line.Busy());
}

TEST_F(KeyingFixture, AStopWithoutKeyingOnlyCutsTheSound) {
  port.refuses = true;  // any port access would fail the sequence
  player.whilePlaying = [this] { waits.stop.request_stop(); };
  player.result = false;
  Run("/msg/a.wav", {false, 100, "None"}, 0);
  EXPECT_TRUE(port.accesses.empty());
  EXPECT_EQ(player.stoppedPlays, std::vector<bool>{true});
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(KeyingFixture, AStopAndARequestToEndAtOnceDropTheLineOnce) {
  port.Set(0x37A, 0xCB);
  player.whilePlaying = [this] {
    waits.stop.request_stop();
    line.DropLine();  // what the request to end does, short of ending the process
  };
  Run("/msg/cq.wav", kLpt1Keyed, 0x378);
  EXPECT_EQ(std::count(port.accesses.begin(), port.accesses.end(), "W 037A CB"), 1);
  EXPECT_EQ(port.Get(0x37A), 0xCB);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(KeyingFixture, TheGuardKnowsWhenTheLineMayBeKeyed) {
  port.Set(0x37A, 0xCB);
  std::vector<bool> state;
  clock.whileSleeping = [&] { state.push_back(line.Keyed() && line.Busy()); };
  player.whilePlaying = [&] {
    state.push_back(line.Keyed() && line.Busy());
    // A request to end arriving now drops the line at once.
    line.DropLine();
    state.push_back(port.Get(0x37A) & 4);
  };
  Run("/msg/a.wav", kLpt1Keyed, 0x378);
  EXPECT_EQ(state, (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(line.Busy());
}

// Something outside the program changes the control register between the two reads: the write
// starts from the second read and changes the PTT bit alone. Adding or subtracting 4 instead
// would carry into, or borrow from, the bits above it.
struct ChangedBetweenReadsCase {
  const char* name;
  bool keyUp;
  uint8_t first;
  uint8_t second;
  const char* written;
};

class ChangedBetweenReadsTest : public testing::TestWithParam<ChangedBetweenReadsCase> {};

TEST_P(ChangedBetweenReadsTest, TheWriteKeepsEveryOtherBitAsTheSecondReadFoundIt) {
  const ChangedBetweenReadsCase& c = GetParam();
  SimulatedPort port;
  KeyedLineGuard line{port};
  port.Set(0x37A, c.first);
  port.afterRead = [&](uint16_t control) { port.Set(control, c.second); };
  if (c.keyUp) {
    line.KeyUp(0x37A);
  } else {
    line.Release(0x37A);
  }
  EXPECT_EQ(port.accesses.size(), 3u);
  EXPECT_EQ(port.accesses.back(), c.written);
  EXPECT_EQ(line.Keyed(), c.keyUp);
}

INSTANTIATE_TEST_SUITE_P(
    Registers, ChangedBetweenReadsTest,
    testing::Values(
        // The bit was set meanwhile: OR leaves it, +4 would make CB + 4 + 4 = D3.
        ChangedBetweenReadsCase{"KeyUpFindsTheBitSetMeanwhile", true, 0xCB, 0xCF, "W 037A CF"},
        ChangedBetweenReadsCase{"KeyUpFindsOtherBitsChanged", true, 0x00, 0xF3, "W 037A F7"},
        // The bit was cleared meanwhile: AND NOT leaves it, -4 would make C7.
        ChangedBetweenReadsCase{"ReleaseFindsTheBitClearedMeanwhile", false, 0xCF, 0xCB,
                                "W 037A CB"},
        ChangedBetweenReadsCase{"ReleaseFindsOtherBitsChanged", false, 0xFF, 0x0C, "W 037A 08"}),
    [](const auto& info) { return std::string(info.param.name); });

// A request to end drops the line from another thread. One that arrives while a key-up is between
// its two reads waits for the key-up's write and then drops the line: the key-up never undoes it.
TEST(KeyedLineGuardTest, ADropFromAnotherThreadDuringAKeyUpIsNotUndone) {
  SimulatedPort port;
  KeyedLineGuard line{port};
  port.Set(0x37A, 0xCB);
  std::atomic<bool> dropStarted{false};
  std::atomic<bool> dropped{false};
  std::thread dropper;
  port.afterRead = [&](uint16_t) {
    if (dropStarted.exchange(true)) return;
    dropper = std::thread([&] {
      line.DropLine();
      dropped = true;
    });
    // Room for the drop to run now, were it not held off until the key-up is over.
    for (int wait = 0; wait < 50 && !dropped; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  line.KeyUp(0x37A);
  dropper.join();
  EXPECT_EQ(port.accesses,
            (Accesses{"R 037A CB", "R 037A CB", "W 037A CF", "R 037A CF", "W 037A CB"}));
  EXPECT_EQ(port.Get(0x37A), 0xCB);
  EXPECT_FALSE(line.Keyed());
}

}  // namespace

// A fixture of its own for each case of a table.
struct KeyingWorld : KeyingFixture {
  void TestBody() override {}
};

// Whoever asked for the message hears how it ended as soon as the line is down, before a box
// waits for the operator.
TEST_F(KeyingFixture, TheOutcomeIsToldOnceTheLineIsDownAndBeforeAnyBox) {
  const struct {
    const char* name;
    std::function<void(KeyingWorld&)> arrange;
    KeyingOutcome outcome;
  } cases[] = {
      {"played", [](KeyingWorld&) {}, KeyingOutcome::Played},
      {"not keyed", [](KeyingWorld& f) { f.port.refuses = true; }, KeyingOutcome::NotKeyed},
      {"not played", [](KeyingWorld& f) { f.player.result = false; }, KeyingOutcome::NotPlayed},
      {"stopped in the delay",
       [](KeyingWorld& f) { f.clock.whileSleeping = [&f] { f.waits.stop.request_stop(); }; },
       KeyingOutcome::Stopped},
      {"stopped in the sound",
       [](KeyingWorld& f) { f.player.whilePlaying = [&f] { f.waits.stop.request_stop(); }; },
       KeyingOutcome::Stopped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyingWorld f;
    f.port.Set(0x37A, 0xCB);
    c.arrange(f);
    std::vector<KeyingOutcome> told;
    const auto tell = [&](KeyingOutcome outcome) {
      told.push_back(outcome);
      EXPECT_EQ(f.port.Get(0x37A) & 4, 0);
      EXPECT_TRUE(f.dialogs.messages.empty());
    };
    EXPECT_EQ(KeyingSequence(f.line, f.player, f.clock, f.dialogs, f.waits, f.reasons)
                  .Run("/msg/cq.wav", kLpt1Keyed, 0x378, tell),
              c.outcome);
    EXPECT_EQ(told, std::vector<KeyingOutcome>{c.outcome});
  }
}

TEST_F(KeyingFixture, ALineThatCannotBeDroppedIsToldAsSuch) {
  port.Set(0x37A, 0xCB);
  player.whilePlaying = [this] { port.refuses = true; };
  std::vector<KeyingOutcome> told;
  EXPECT_THROW(KeyingSequence(line, player, clock, dialogs, waits, reasons)
                   .Run("/msg/a.wav", kLpt1Keyed, 0x378,
                        [&](KeyingOutcome outcome) { told.push_back(outcome); }),
               std::runtime_error);
  EXPECT_EQ(told, std::vector<KeyingOutcome>{KeyingOutcome::NotReleased});
}
