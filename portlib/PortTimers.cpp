/*
 * Keeps at most one deadline per base and runs them out on one thread: Run waits for the earliest,
 * removes it and calls fire with the lock let go. A restart of a running timer keeps its deadline.
 */
#include "portlib/PortTimers.h"

#include <algorithm>

PortTimers::PortTimers(Fire fire) : fire_(std::move(fire)), thread_([this] { Run(); }) {}

PortTimers::~PortTimers() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void PortTimers::StartUnlessRunning(uint16_t base, std::chrono::milliseconds time) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Only a new deadline wakes Run, which then picks the earliest again.
  if (deadlines_.emplace(base, Clock::now() + time).second) changed_.notify_all();
}

void PortTimers::Stop(uint16_t base) {
  const std::lock_guard<std::mutex> lock(mutex_);
  deadlines_.erase(base);
}

void PortTimers::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (deadlines_.empty()) {
      changed_.wait(lock);
      continue;
    }
    const auto next =
        std::min_element(deadlines_.begin(), deadlines_.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    // A copy: the wait lets go of the lock, and a Stop meanwhile erases the entry.
    const Clock::time_point deadline = next->second;
    if (Clock::now() < deadline) {
      changed_.wait_until(lock, deadline);
      continue;
    }
    const uint16_t base = next->first;
    // Erased before fire, so fire may start the same base's timer again.
    deadlines_.erase(next);
    lock.unlock();
    fire_(base);
    lock.lock();
  }
}
