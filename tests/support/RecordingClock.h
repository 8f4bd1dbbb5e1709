#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

#include "platform/clock/Clock.h"

// Waits for nothing: records each sleep, and whether a stop had ended it by the time it
// returned.
class RecordingClock : public Clock {
 public:
  void Sleep(uint32_t milliseconds, std::stop_token stop = {}) override {
    sleeps.push_back(milliseconds);
    if (whileSleeping) whileSleeping();
    stoppedSleeps.push_back(stop.stop_requested());
  }

  std::vector<uint32_t> sleeps;
  std::vector<bool> stoppedSleeps;
  std::function<void()> whileSleeping;
};
