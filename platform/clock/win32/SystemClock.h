#pragma once

#include "platform/clock/Clock.h"

// Windows' own Sleep: it waits at least the time asked, rounded up to the system timer's tick
// (about 15.6 ms unless a program asked for a finer one), and is not cut short by anything a
// console or the GUI delivers.
class SystemClock : public Clock {
 public:
  void Sleep(uint32_t milliseconds) override;
};
