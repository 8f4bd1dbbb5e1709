#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>

// A stop asked for from another thread, which a stream's waits poll beside the device's own
// descriptors: an eventfd that stays readable once raised, so that no wait misses it, however
// close to the start of the wait it comes.
class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // Only an atomic store and a write(2): safe from any thread while the stream waits.
  void Raise();
  bool Raised() const { return raised_; }
  pollfd Descriptor() const { return {fd_, POLLIN, 0}; }
  // Waits until raised or until the time has passed.
  void Wait(std::chrono::milliseconds timeout) const;

 private:
  int fd_;
  std::atomic<bool> raised_{false};
};
