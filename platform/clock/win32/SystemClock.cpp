#include "platform/clock/win32/SystemClock.h"

#include <windows.h>

void SystemClock::Sleep(uint32_t milliseconds) {
  // Sleep(0) gives up the rest of the time slice; no wait means no call at all.
  if (milliseconds == 0) return;
  ::Sleep(milliseconds);
}

Clock& DefaultClock() {
  static SystemClock clock;
  return clock;
}
