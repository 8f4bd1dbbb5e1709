#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "keying/EPttLineMayBeKeyed.h"
#include "tests/keying/KeyingFixture.h"

// The keying over a port that can say what its PTT line really does, as the port library's
// line-state call does; and over one that cannot, as a library without the call.

namespace {

using Strings = std::vector<std::string>;
using Line = PttLineState::Line;

const PTT kLpt1Keyed{true, 250, "LPT1"};

struct LineWorld : KeyingFixture {
  void TestBody() override {}
  std::vector<KeyingOutcome> told;

  KeyingOutcome RunCq() {
    return KeyingSequence(line, player, clock, dialogs, waits, reasons)
        .Run("/msg/cq.wav", kLpt1Keyed, 0x378,
             [this](KeyingOutcome outcome) { told.push_back(outcome); });
  }
  // A library whose line follows the PTT bit of the control register, as on a port that works.
  void LineFollowsTheRegister() {
    port.lineState = [this](uint16_t control) {
      return PttLineState{(port.Get(control) & 4) != 0 ? Line::Keyed : Line::Down, ""};
    };
  }
};

const char* const kAbsent = "absent: /dev/ttyUSB9: No such file or directory";
const char* const kNoAnswer = "rigctld localhost:4532: no answer within 1000 ms";

// What the key-up finds. The register reads all ones where no port answers, so the key-up
// writes nothing: only the line's state tells that nothing keyed.
TEST(KeyingLineStateTest, TheKeyUpCountsOnlyWhatTheLineSays) {
  const struct {
    const char* name;
    uint8_t control;
    std::function<void(LineWorld&)> library;
    KeyingOutcome outcome;
    Strings accesses, played, boxes, logged;
  } cases[] = {
      {"confirmed",
       0xCB,
       [](LineWorld& w) { w.LineFollowsTheRegister(); },
       KeyingOutcome::Played,
       {"R 037A CB", "R 037A CB", "W 037A CF", "R 037A CF", "R 037A CF", "W 037A CB"},
       {"/msg/cq.wav"},
       {},
       {}},
      {"down after the key-up, with the library's reason",
       0xFF,
       [](LineWorld& w) {
         w.port.lineState = [](uint16_t) { return PttLineState{Line::Down, kAbsent}; };
       },
       KeyingOutcome::NotKeyed,
       {"R 037A FF", "R 037A FF", "W 037A FB"},  // the key-up, then the drop
       {},
       {KeyingSequence::kKeyingFailedMessage},
       {"keying: the PTT line at 0x037A could not be raised (the port library says it is down: "
        "absent: /dev/ttyUSB9: No such file or directory); the message was not played"}},
      {"in doubt after the key-up, and after the drop",
       0xCB,
       [](LineWorld& w) {
         w.port.lineState = [](uint16_t) { return PttLineState{Line::MayBeKeyed, kNoAnswer}; };
       },
       KeyingOutcome::NotKeyed,
       {"R 037A CB", "R 037A CB", "W 037A CF", "R 037A CF", "W 037A CB"},
       {},
       {KeyingSequence::kKeyingFailedMessage, EPttLineMayBeKeyed::kMessage},
       {"keying: the PTT line at 0x037A could not be raised (the port library says it may be "
        "keyed: rigctld localhost:4532: no answer within 1000 ms); the message was not played",
        "keying: the PTT line at 0x037A may be left keyed after the failed key-up (the port "
        "library says it may be keyed: rigctld localhost:4532: no answer within 1000 ms)"}},
      {"a library without the call keys by the register alone",
       0xFF,
       [](LineWorld&) {},
       KeyingOutcome::Played,
       {"R 037A FF", "R 037A FF", "R 037A FF", "W 037A FB"},
       {"/msg/cq.wav"},
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineWorld w;
    w.port.Set(0x37A, c.control);
    c.library(w);
    EXPECT_EQ(w.RunCq(), c.outcome);
    EXPECT_EQ(w.told, std::vector<KeyingOutcome>{c.outcome});
    EXPECT_EQ(w.port.accesses, c.accesses);
    EXPECT_EQ(w.player.played, c.played);
    EXPECT_EQ(w.dialogs.MessageTexts(), c.boxes);
    EXPECT_EQ(w.log.lines, c.logged);
    EXPECT_FALSE(w.line.Keyed());
  }
}

// The library drops the line under the message (its transmit limit, another program on a
// shared daemon) or loses it (an adapter pulled, a daemon gone): the watch stops the delay or
// the sound at once, the line drops as after a sound, and the box and the log say so once.
TEST(KeyingLineStateTest, ALineLostDuringTheMessageStopsItAtOnce) {
  const struct {
    const char* name;
    bool inTheDelay;
    PttLineState found;
    Strings played;
  } cases[] = {
      {"dropped in the sound",
       false,
       {Line::Down, "dropped at its transmit limit of 120 s"},
       {"/msg/cq.wav"}},
      {"in doubt in the sound", false, {Line::MayBeKeyed, kNoAnswer}, {"/msg/cq.wav"}},
      {"dropped in the delay", true, {Line::Down, "dropped by another program"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineWorld w;
    w.port.Set(0x37A, 0xCB);
    std::atomic<bool> lost{false};
    // Once the release has written, the library reads the line down again.
    w.port.lineState = [&](uint16_t control) {
      if ((w.port.Get(control) & 4) == 0) return PttLineState{Line::Down, ""};
      return lost ? c.found : PttLineState{Line::Keyed, ""};
    };
    const auto loseTheLine = [&w, &lost, inTheDelay = c.inTheDelay] {
      lost = true;
      if (inTheDelay) {
        w.clock.SleepUntilStopped();
      } else {
        w.player.PlayUntilStopped();
      }
    };
    if (c.inTheDelay) {
      w.clock.whileSleeping = loseTheLine;
    } else {
      w.player.whilePlaying = loseTheLine;
    }
    w.player.result = false;  // what a player says of a sound it was made to cut off

    EXPECT_EQ(w.RunCq(), KeyingOutcome::LineLost);
    EXPECT_EQ(w.told, std::vector<KeyingOutcome>{KeyingOutcome::LineLost});
    EXPECT_EQ(w.player.played, c.played);
    EXPECT_EQ(w.clock.stoppedSleeps, std::vector<bool>{c.inTheDelay});
    EXPECT_EQ(w.player.stoppedPlays, c.inTheDelay ? std::vector<bool>{} : std::vector<bool>{true});
    EXPECT_EQ(w.port.accesses.back(), "W 037A CB");
    EXPECT_FALSE(w.line.Keyed());
    EXPECT_EQ(w.dialogs.MessageTexts(), Strings{KeyingSequence::kLineLostMessage});
    ASSERT_EQ(w.log.lines.size(), 1u);
    EXPECT_EQ(w.log.lines[0], "keying: the PTT line at 0x037A was lost during the message (" +
                                  c.found.Said() + "); the message was stopped");
  }
}

// After the release the library still reads the line keyed, or cannot tell: the failure goes
// to the application's handler as a failed release does, with a box of its own, and the log
// says why. The line stays counted as keyed, so the way out tries again.
TEST(KeyingLineStateTest, ALineStillKeyedAfterTheReleaseReachesTheCaller) {
  for (const PttLineState& after : {PttLineState{Line::MayBeKeyed, "rigctld: RPRT -11 to T 0"},
                                    PttLineState{Line::Keyed, "keyed by another program"}}) {
    SCOPED_TRACE(after.why);
    LineWorld w;
    w.port.Set(0x37A, 0xCB);
    w.port.lineState = [&w, after](uint16_t control) {
      return (w.port.Get(control) & 4) != 0 ? PttLineState{Line::Keyed, ""} : after;
    };
    try {
      w.RunCq();
      ADD_FAILURE() << "the release did not raise";
    } catch (const EPttLineMayBeKeyed& error) {
      EXPECT_STREQ(error.what(), EPttLineMayBeKeyed::kMessage);
    }
    EXPECT_EQ(w.told, std::vector<KeyingOutcome>{KeyingOutcome::NotReleased});
    EXPECT_EQ(w.log.lines, Strings{"keying: the PTT line at 0x037A may be left keyed after the "
                                   "message (" +
                                   after.Said() + ")"});
    EXPECT_TRUE(w.dialogs.messages.empty());
    EXPECT_TRUE(w.line.Keyed());
  }
}

// A line the library cuts on every message, at its transmit limit, is said once in the log;
// after a message that kept its line it is said again.
TEST(KeyingLineStateTest, TheSameLossIsLoggedOncePerCause) {
  LineWorld w;
  w.port.Set(0x37A, 0xCB);
  std::atomic<bool> cut{true};
  std::atomic<bool> playing{false};
  w.player.whilePlaying = [&] {
    playing = true;
    if (cut) w.player.PlayUntilStopped();
    playing = false;
  };
  w.LineFollowsTheRegister();
  const auto follows = w.port.lineState;
  w.port.lineState = [&](uint16_t control) {
    if (cut && playing) return PttLineState{Line::Down, "dropped at its transmit limit of 120 s"};
    return follows(control);
  };
  w.RunCq();
  w.RunCq();
  cut = false;
  w.RunCq();
  cut = true;
  w.RunCq();
  EXPECT_EQ(w.told, (std::vector<KeyingOutcome>{KeyingOutcome::LineLost, KeyingOutcome::LineLost,
                                                KeyingOutcome::Played, KeyingOutcome::LineLost}));
  EXPECT_EQ(w.dialogs.messages.size(), 3u);
  EXPECT_EQ(w.log.lines.size(), 2u);
}

}  // namespace
