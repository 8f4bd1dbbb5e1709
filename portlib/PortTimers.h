#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// One timer per port, run out on a thread of its own, which calls fire with the port's base.
// fire is called without this object's lock, so that it may take the library's lock and write
// through the router that starts and stops these timers.
class PortTimers {
 public:
  using Clock = std::chrono::steady_clock;
  using Fire = std::function<void(uint16_t base)>;

  explicit PortTimers(Fire fire);
  // Stops the thread; fire is not called after.
  ~PortTimers();
  PortTimers(const PortTimers&) = delete;
  PortTimers& operator=(const PortTimers&) = delete;

  // Starts the port's timer unless it is running already.
  void StartUnlessRunning(uint16_t base, std::chrono::milliseconds time);
  void Stop(uint16_t base);

 private:
  void Run();

  Fire fire_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<uint16_t, Clock::time_point> deadlines_;
  bool stopping_ = false;
  // Last: started once everything it uses is there.
  std::thread thread_;
};
