/*
 * Runs a retry timer for the port while its route owes a drop, and stops it otherwise.
 */
#include "portlib/PendingDrops.h"

void PendingDrops::Written(uint16_t base, const PortRoute& route) {
  if (!route.DropPending()) {
    if (timers_) timers_->Stop(base);
    return;
  }
  if (!timers_) timers_ = std::make_unique<PortTimers>(retry_);
  timers_->StartUnlessRunning(base, interval_);
}
