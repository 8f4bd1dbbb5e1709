#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "portlib/PortSource.h"
#include "portlib/posix/ParportFinder.h"
#include "portlib/posix/PendingClaim.h"
#include "portlib/posix/PpdevDevice.h"

// Parallel ports through Linux ppdev: a base leads to the /dev/parportN the kernel publishes
// with that base. Open needs only read and write permission on the node, not root.
//
// A port that another driver has claimed is busy. The kernel says which driver where it
// publishes it; the port is then left alone rather than queued for, so that a printer or
// another keyer keeps it for as long as it wants. Should a claim of a port that looked free
// still wait, the caller is told the port is busy after claimWait, and the claim is kept: the
// next Open takes it over once the kernel has let it through.
class PpdevPortSource : public PortSource {
 public:
  static constexpr std::chrono::milliseconds kClaimWait{500};

  // root: "/" for the running system, or a folder laid out like it.
  PpdevPortSource(std::string root, std::shared_ptr<PpdevDevice> device,
                  std::chrono::milliseconds claimWait = kClaimWait);

  std::vector<uint16_t> PublishedBases() override;
  PortOpening Open(uint16_t base, uint16_t span) override;

 private:
  PortOpening Claim(const ParportFinder::Port& port);
  PortOpening Outcome(std::unique_ptr<PendingClaim> claim, const std::string& path, uint16_t base);
  PortOpening Busy(const ParportFinder::Port& port, const std::string& path) const;

  ParportFinder finder_;
  std::shared_ptr<PpdevDevice> device_;
  std::chrono::milliseconds claimWait_;
  // Claims the kernel has held up, by node.
  std::map<std::string, std::unique_ptr<PendingClaim>> pending_;
};
