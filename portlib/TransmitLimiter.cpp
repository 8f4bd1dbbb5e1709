#include "portlib/TransmitLimiter.h"

#include <algorithm>

TransmitLimiter::TransmitLimiter(std::map<uint16_t, std::chrono::milliseconds> limits, Drop drop)
    : limits_(std::move(limits)), drop_(std::move(drop)), thread_([this] { Run(); }) {}

TransmitLimiter::~TransmitLimiter() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void TransmitLimiter::Keying(uint16_t base, const PortRoute&) {
  const auto limit = limits_.find(base);
  if (limit == limits_.end()) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  // A keying of a line already keyed goes on with the first one's time.
  if (!deadlines_.emplace(base, Clock::now() + limit->second).second) return;
  changed_.notify_all();
}

void TransmitLimiter::Written(uint16_t base, const PortRoute& route) {
  if (!route.PttKnownDown()) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  deadlines_.erase(base);
}

void TransmitLimiter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (deadlines_.empty()) {
      changed_.wait(lock);
      continue;
    }
    const auto next =
        std::min_element(deadlines_.begin(), deadlines_.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    if (Clock::now() < next->second) {
      changed_.wait_until(lock, next->second);
      continue;
    }
    const uint16_t base = next->first;
    deadlines_.erase(next);
    lock.unlock();
    drop_(base, limits_.at(base));
    lock.lock();
  }
}
