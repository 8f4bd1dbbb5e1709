#pragma once

#include <chrono>
#include <memory>

#include "portlib/posix/PpdevDevice.h"

// A PPCLAIM that may sleep. The kernel makes a claim wait, with no time limit, until every
// other driver using the port has let it go; a caller that held the library's lock meanwhile
// would freeze the program and keep its termination path from dropping the line. So the claim
// runs on a thread of its own: the caller waits a bounded time, and can come back later for
// the outcome while the claim keeps its place in the kernel's queue.
class PendingClaim {
 public:
  enum class State { kWaiting, kClaimed, kFailed };

  // Starts claiming the open node; the claim owns fd from here on.
  PendingClaim(std::shared_ptr<PpdevDevice> device, int fd);
  // Gives the claim up. A node that is still waiting is released and closed by the claiming
  // thread once the kernel lets the claim through.
  ~PendingClaim();
  PendingClaim(const PendingClaim&) = delete;
  PendingClaim& operator=(const PendingClaim&) = delete;

  // Waits up to wait for the claim to end.
  State WaitFor(std::chrono::milliseconds wait);
  // The errno of a failed claim.
  int Error() const;
  // After kClaimed: the claimed node's descriptor, which the caller owns from then on.
  int TakeDescriptor();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};
