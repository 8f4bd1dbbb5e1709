#include "platform/clock/posix/SystemClock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

void SystemClock::Sleep(uint32_t milliseconds, std::stop_token stop) {
  if (milliseconds == 0) return;
  // An absolute deadline on steady_clock, which is CLOCK_MONOTONIC here: the wait is a
  // pthread_cond_clockwait on it, which neither a signal nor a spurious wake-up cuts short.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::mutex mutex;
  std::condition_variable_any stopped;
  std::unique_lock<std::mutex> lock(mutex);
  stopped.wait_until(lock, stop, deadline, [] { return false; });
}

Clock& DefaultClock() {
  static SystemClock clock;
  return clock;
}
