#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock/Clock.h"

// Waits for nothing: records each sleep.
class RecordingClock : public Clock {
 public:
  void Sleep(uint32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    if (whileSleeping) whileSleeping();
  }

  std::vector<uint32_t> sleeps;
  std::function<void()> whileSleeping;
};
