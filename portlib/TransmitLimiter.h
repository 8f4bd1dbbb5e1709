#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "portlib/PttWatch.h"

// Drops a port's line once it has been keyed for its transmit limit: a timer started by the
// keying and stopped by a drop that went through, and a thread of its own that calls drop when
// a timer runs out. drop is called without this object's lock, so that it may write through the
// router that tells this object of the write.
class TransmitLimiter : public PttWatch {
 public:
  using Clock = std::chrono::steady_clock;
  using Drop = std::function<void(uint16_t base, std::chrono::milliseconds limit)>;

  TransmitLimiter(std::map<uint16_t, std::chrono::milliseconds> limits, Drop drop);
  // Stops the thread; no drop is called after.
  ~TransmitLimiter() override;
  TransmitLimiter(const TransmitLimiter&) = delete;
  TransmitLimiter& operator=(const TransmitLimiter&) = delete;

  void Keying(uint16_t base, const PortRoute& route) override;
  void Written(uint16_t base, const PortRoute& route) override;

 private:
  void Run();

  std::map<uint16_t, std::chrono::milliseconds> limits_;
  Drop drop_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // When each keyed port's limit runs out.
  std::map<uint16_t, Clock::time_point> deadlines_;
  bool stopping_ = false;
  // Last: started once everything it uses is there.
  std::thread thread_;
};
