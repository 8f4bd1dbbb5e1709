#include "platform/clock/posix/SystemClock.h"

#include <time.h>

#include <cerrno>

namespace {

timespec Plus(timespec time, uint32_t milliseconds) {
  constexpr long kNanosecondsPerSecond = 1000000000L;
  time.tv_sec += static_cast<time_t>(milliseconds / 1000);
  time.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  if (time.tv_nsec >= kNanosecondsPerSecond) {
    time.tv_nsec -= kNanosecondsPerSecond;
    ++time.tv_sec;
  }
  return time;
}

}  // namespace

void SystemClock::Sleep(uint32_t milliseconds) {
  if (milliseconds == 0) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // An absolute deadline: a sleep restarted after a signal then ends when the first would have.
  const timespec deadline = Plus(now, milliseconds);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

Clock& DefaultClock() {
  static SystemClock clock;
  return clock;
}
