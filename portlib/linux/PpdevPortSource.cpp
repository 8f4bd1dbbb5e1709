/*
 * Maps a parallel port base to the ppdev node that the kernel lists for it, and claims that port.
 */
#include "portlib/linux/PpdevPortSource.h"

#include "portlib/Diagnostics.h"
#include "portlib/ParallelRegisters.h"
#include "portlib/linux/PpdevPort.h"

PpdevPortSource::PpdevPortSource(std::string root, std::shared_ptr<PpdevDevice> device)
    : finder_(std::move(root)), device_(std::move(device)) {}

// Asks the finder afresh on every call, so a port that appears later is listed.
std::vector<uint16_t> PpdevPortSource::PublishedBases() {
  std::vector<uint16_t> bases;
  for (const auto& port : finder_.Ports()) bases.push_back(port.base);
  return bases;
}

// Only a request for exactly the parallel register span is matched. Any other span, or a base no
// listed port has, gives the same reason; a failed claim leaves Claim's own reason instead.
std::unique_ptr<PortBank> PpdevPortSource::Open(uint16_t base, uint16_t span, std::string& whyNot) {
  if (span == ParallelRegisters::kSpan) {
    for (const auto& port : finder_.Ports()) {
      if (port.base == base) {
        return PpdevPort::Claim(device_, finder_.DevicePath(port.name), base, whyNot);
      }
    }
  }
  whyNot = "the kernel publishes no parallel port at " + HexAddress(base);
  return nullptr;
}
