#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "portlib/PortTimers.h"
#include "portlib/PttWatch.h"

// Tries a drop that a route owes again on a timer of its own, for a program that makes no
// access meanwhile (a message ended, the keyer idle): every interval after the write that left
// the line owed a drop, and again after each attempt that did not get it down, until the route
// owes none. retry is called on the timers' thread, which starts only once a drop is owed.
class PendingDrops : public PttWatch {
 public:
  PendingDrops(std::chrono::milliseconds interval, PortTimers::Fire retry)
      : interval_(interval), retry_(std::move(retry)) {}

  void Keying(uint16_t, const PortRoute&) override {}
  void Written(uint16_t base, const PortRoute& route) override;

 private:
  std::chrono::milliseconds interval_;
  PortTimers::Fire retry_;
  std::unique_ptr<PortTimers> timers_;
};
