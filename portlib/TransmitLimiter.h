#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

#include "portlib/PortTimers.h"
#include "portlib/PttWatch.h"

// Drops a port's line once it has been keyed for its transmit limit: a timer started by the
// keying (a keying of a line still up goes on with the first one's time) and stopped by a drop
// that went through; drop is called on the timers' thread.
class TransmitLimiter : public PttWatch {
 public:
  using Drop = std::function<void(uint16_t base)>;

  TransmitLimiter(std::map<uint16_t, std::chrono::milliseconds> limits, Drop drop)
      : limits_(std::move(limits)), timers_(std::move(drop)) {}

  void Keying(uint16_t base, const PortRoute& route) override;
  void Written(uint16_t base, const PortRoute& route) override;

 private:
  std::map<uint16_t, std::chrono::milliseconds> limits_;
  PortTimers timers_;
};
