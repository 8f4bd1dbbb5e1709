#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

// A TCP proxy on a free loopback port in front of a daemon's port, passing each line on as it
// comes, until it is told to stall a keying: it then holds the next "T 1" for the stall and
// delivers it to the daemon at its end, whether or not its client is still there, and loses
// whatever any client sends meanwhile. So a keying whose command timed out reaches the radio
// late, after the unkeying that followed it was lost, as through a network that stalls.
class StallingProxy {
 public:
  StallingProxy(uint16_t daemonPort, std::chrono::milliseconds stall);
  ~StallingProxy();
  StallingProxy(const StallingProxy&) = delete;
  StallingProxy& operator=(const StallingProxy&) = delete;

  // 0 when no socket could be had.
  uint16_t Port() const { return port_; }
  void StallNextKeying() { armed_ = true; }
  // The held keying has been delivered and the daemon has answered it.
  bool Delivered() const { return delivered_; }

 private:
  void Serve();

  uint16_t daemonPort_;
  std::chrono::milliseconds stall_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> armed_{false};
  std::atomic<bool> delivered_{false};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
