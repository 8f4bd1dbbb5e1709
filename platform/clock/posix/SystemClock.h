#pragma once

#include "platform/clock/Clock.h"

// Sleeps on the monotonic clock, so that setting the time of day neither shortens nor stretches
// a wait, and sleeps on after a signal until the whole time has passed or a stop is requested.
class SystemClock : public Clock {
 public:
  void Sleep(uint32_t milliseconds, std::stop_token stop = {}) override;
};
