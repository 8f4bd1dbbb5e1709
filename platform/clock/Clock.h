#pragma once

#include <cstdint>

// Waiting, behind a seam so that a test can run timed sequences without waiting.
class Clock {
 public:
  virtual ~Clock() = default;

  // Blocks the calling thread for at least the given time; 0 does not wait.
  virtual void Sleep(uint32_t milliseconds) = 0;
};

// The machine's own clock.
Clock& DefaultClock();
