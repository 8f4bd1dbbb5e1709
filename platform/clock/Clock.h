#pragma once

#include <cstdint>
#include <stop_token>

// Waiting, behind a seam so that a test can run timed sequences without waiting.
class Clock {
 public:
  virtual ~Clock() = default;

  // Blocks the calling thread for at least the given time, or until stop is requested from
  // another thread, whichever comes first; 0 does not wait.
  virtual void Sleep(uint32_t milliseconds, std::stop_token stop = {}) = 0;
};

// The machine's own clock.
Clock& DefaultClock();
