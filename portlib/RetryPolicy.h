#pragma once

#include <chrono>
#include <functional>

// How soon a route that could not be opened is tried again: at the first access after the
// back-off, so that loading a module or fixing a permission takes effect without a restart,
// while a port that stays absent costs one attempt a second at most.
struct RetryPolicy {
  using Clock = std::chrono::steady_clock;

  std::chrono::milliseconds backOff{1000};
  // How often a line that may be left keyed is dropped again while nothing accesses its port.
  std::chrono::milliseconds dropAgain{1000};
  std::function<Clock::time_point()> now = [] { return Clock::now(); };
};
