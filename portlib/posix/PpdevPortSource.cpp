/*
 * Maps a base to its published ppdev node and claims it, turning each outcome into a PortOpening.
 * Claim first takes over any claim left pending for the node, then checks the kernel's holder,
 * opens the node and waits claimWait_ on a PendingClaim. A claim still waiting is kept in pending_
 * by path and reported busy. Outcome turns an ended claim into a declined opening, or into a
 * PpdevPort that owns the descriptor.
 */
#include "portlib/posix/PpdevPortSource.h"

#include <cerrno>
#include <cstring>

#include "portlib/Diagnostics.h"
#include "portlib/ParallelRegisters.h"
#include "portlib/posix/PpdevPort.h"

namespace {

std::string OpenFailure(const std::string& path, int error) {
  switch (error) {
    case ENOENT:
      return path + " does not exist (the ppdev module is not loaded: modprobe ppdev)";
    case EACCES:
    case EPERM:
      return path + ": permission denied (the user must be in the group owning it, lp on Debian)";
    default:
      return path + ": cannot open (" + std::strerror(error) + ")";
  }
}

// The kernel names a claiming driver, not the program behind it.
std::string HolderText(const std::string& holder) {
  if (holder.empty()) return "another driver (the kernel does not say which)";
  if (holder == "lp") return "lp, the printer driver";
  if (holder.rfind("ppdev", 0) == 0) {
    return holder +
           ", another program using the port through ppdev (a second Talmona, another "
           "keyer)";
  }
  return holder;
}

}  // namespace

PpdevPortSource::PpdevPortSource(std::string root, std::shared_ptr<PpdevDevice> device,
                                 std::chrono::milliseconds claimWait)
    : finder_(std::move(root)), device_(std::move(device)), claimWait_(claimWait) {}

std::vector<uint16_t> PpdevPortSource::PublishedBases() {
  std::vector<uint16_t> bases;
  for (const auto& port : finder_.Ports()) bases.push_back(port.base);
  return bases;
}

PortOpening PpdevPortSource::Open(uint16_t base, uint16_t span) {
  // Only a request for the full register span maps to a ppdev node; any other span is declined,
  // like an unpublished base.
  if (span == ParallelRegisters::kSpan) {
    for (const auto& port : finder_.Ports()) {
      if (port.base == base) return Claim(port);
    }
  }
  return PortOpening::Declined("the kernel publishes no parallel port at " + HexAddress(base) +
                               " (none was found there, or the parport_pc module is not loaded)");
}

PortOpening PpdevPortSource::Claim(const ParportFinder::Port& port) {
  const std::string path = finder_.DevicePath(port.name);
  if (const auto held = pending_.find(path); held != pending_.end()) {
    // A zero wait only polls: a claim the kernel still holds back stays in pending_, and the port
    // reads as busy again.
    if (held->second->WaitFor(std::chrono::milliseconds(0)) == PendingClaim::State::kWaiting) {
      return Busy(port, path);
    }
    std::unique_ptr<PendingClaim> claim = std::move(held->second);
    pending_.erase(held);
    return Outcome(std::move(claim), path, port.base);
  }
  // A port that some driver has claimed is reported busy without being opened, so no claim queues
  // behind it.
  if (!finder_.Holder(port.name).empty()) return Busy(port, path);
  const int fd = device_->Open(path);
  // device_->Open returns minus the errno, so -fd recovers the errno for the message.
  if (fd < 0) return PortOpening::Declined(OpenFailure(path, -fd));
  auto claim = std::make_unique<PendingClaim>(device_, fd);
  if (claim->WaitFor(claimWait_) == PendingClaim::State::kWaiting) {
    // The claim owns fd now; keeping it lets a later Open of the same node take it over.
    pending_[path] = std::move(claim);
    return Busy(port, path);
  }
  return Outcome(std::move(claim), path, port.base);
}

PortOpening PpdevPortSource::Outcome(std::unique_ptr<PendingClaim> claim, const std::string& path,
                                     uint16_t base) {
  // Outcome is called only for a claim that has ended, so the zero wait just reads its state. A
  // failed claim is declined; otherwise the descriptor moves into the PpdevPort.
  if (claim->WaitFor(std::chrono::milliseconds(0)) == PendingClaim::State::kFailed) {
    return PortOpening::Declined(path + ": claim failed (" + std::strerror(claim->Error()) + ")");
  }
  return PortOpening::Opened(
      std::make_unique<PpdevPort>(device_, claim->TakeDescriptor(), path, base));
}

PortOpening PpdevPortSource::Busy(const ParportFinder::Port& port, const std::string& path) const {
  return PortOpening::Busy(path + " is held by " + HolderText(finder_.Holder(port.name)));
}
