#pragma once

#include "platform/clock/Clock.h"

// Windows' own waits: they last at least the time asked, rounded up to the system timer's tick
// (about 15.6 ms unless a program asked for a finer one), and nothing a console or the GUI
// delivers cuts them short; only a stop does.
class SystemClock : public Clock {
 public:
  void Sleep(uint32_t milliseconds, std::stop_token stop = {}) override;
};
