#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <vector>

#include "platform/clock/Clock.h"

// Waits for nothing: records each sleep, and whether a stop had ended it by the time it
// returned.
class RecordingClock : public Clock {
 public:
  void Sleep(uint32_t milliseconds, std::stop_token stop = {}) override {
    sleeps.push_back(milliseconds);
    sleeping_ = stop;
    if (whileSleeping) whileSleeping();
    stoppedSleeps.push_back(stop.stop_requested());
  }

  // For whileSleeping: a delay that lasts until it is stopped (or, should the stop never come,
  // for ten seconds).
  void SleepUntilStopped() {
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_lock<std::mutex> lock(mutex);
    stopped.wait_for(lock, sleeping_, std::chrono::seconds(10), [] { return false; });
  }

  std::vector<uint32_t> sleeps;
  std::vector<bool> stoppedSleeps;
  std::function<void()> whileSleeping;

 private:
  std::stop_token sleeping_;
};
