#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "keying/KeyingSequence.h"
#include "tests/support/InlineWait.h"
#include "tests/support/RecordingClock.h"
#include "tests/support/RecordingOperatorLog.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SimulatedPort.h"

// A keying sequence's world of substitutes: a simulated port, a player and a clock that only
// record, the operator's boxes and log.
struct KeyingFixture : testing::Test {
  SimulatedPort port;
  KeyedLineGuard line{port};
  RecordingPlayer player;
  RecordingClock clock;
  ScriptedDialogs dialogs;
  InlineWait waits;
  RecordingOperatorLog log;
  OncePerCause reasons{log};

  void Run(const std::string& path, PTT ptt, uint16_t address) {
    KeyingSequence(line, player, clock, dialogs, waits, reasons).Run(path, ptt, address);
  }
  // The PTT bit as the transmitter sees it while the message plays.
  void WatchBitDuringPlayback(uint16_t control, std::vector<bool>& seen) {
    player.whilePlaying = [this, control, &seen] { seen.push_back(port.Get(control) & 4); };
  }
};
