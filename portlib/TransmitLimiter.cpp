/*
 * Keying starts a timer only for bases with a limit; a write leaving PTT known down stops it.
 */
#include "portlib/TransmitLimiter.h"

void TransmitLimiter::Keying(uint16_t base, const PortRoute&) {
  const auto limit = limits_.find(base);
  if (limit != limits_.end()) timers_.StartUnlessRunning(base, limit->second);
}

void TransmitLimiter::Written(uint16_t base, const PortRoute& route) {
  if (route.PttKnownDown()) timers_.Stop(base);
}
