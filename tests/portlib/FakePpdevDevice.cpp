/*
 * Plays the ppdev driver for the tests. Open hands out descriptors from 10 up, each with its own
 * copy of the preset registers. Control logs each request by name, then fails it, stores a write
 * or answers a read on that descriptor's copy. One mutex guards all state, so any thread may call.
 * A condition variable lets a PPCLAIM sleep from HoldPort until LetGo, and lets
 * WaitForSleepingClaim see that a claim is asleep.
 */
#include "tests/portlib/FakePpdevDevice.h"

#include <chrono>
#include <cstdio>

// ppdev.h builds its request numbers with the ioctl macros but does not include them.
// clang-format off
#include <sys/ioctl.h>
#include <linux/ppdev.h>
// clang-format on

namespace {

// Unknown request numbers are logged by their number, so a test still sees them.
std::string RequestName(unsigned long request) {
  switch (request) {
    case PPCLAIM:
      return "PPCLAIM";
    case PPRELEASE:
      return "PPRELEASE";
    case PPRDATA:
      return "PPRDATA";
    case PPWDATA:
      return "PPWDATA";
    case PPRSTATUS:
      return "PPRSTATUS";
    case PPRCONTROL:
      return "PPRCONTROL";
    case PPWCONTROL:
      return "PPWCONTROL";
    default:
      return "request " + std::to_string(request);
  }
}

bool IsWrite(unsigned long request) { return request == PPWDATA || request == PPWCONTROL; }

// The register a write request sets and a read request gives.
unsigned long ReadRequestOf(unsigned long request) {
  // Writes are stored under the read request, so PPWCONTROL 0x0F followed by PPRCONTROL gives
  // 0x0F.
  switch (request) {
    case PPWDATA:
      return PPRDATA;
    case PPWCONTROL:
      return PPRCONTROL;
    default:
      return request;
  }
}

}  // namespace

int FakePpdevDevice::Open(const std::string& path) {
  const std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back("open " + path);
  const auto error = openErrors.find(path);
  // The errno comes back negated, and no descriptor number is used up.
  if (error != openErrors.end()) return -error->second;
  ++openCount_;
  // A copy taken at the open, so later changes to registers reach only nodes opened after them.
  nodeRegisters_[nextFd_] = registers;
  return nextFd_++;
}

int FakePpdevDevice::Control(int fd, unsigned long request, void* argument) {
  std::unique_lock<std::mutex> lock(mutex_);
  std::string call = RequestName(request) + " fd " + std::to_string(fd);
  if (IsWrite(request)) {
    char value[8];
    std::snprintf(value, sizeof value, " 0x%02X", *static_cast<unsigned char*>(argument));
    call += value;
  }
  calls_.push_back(call);
  // The claim is logged before it sleeps, so a test sees it asked; the wakeup lets
  // WaitForSleepingClaim return.
  if (request == PPCLAIM && held_) {
    // As parport_claim_or_block: asleep, without a time limit, until the holder lets go.
    ++sleeping_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !held_; });
    --sleeping_;
  }
  // A set failure is returned after any sleep and skips the registers, so a failed write changes
  // nothing.
  if (const auto failure = failures.find(request); failure != failures.end()) {
    return failure->second;
  }
  // A descriptor never opened gets an empty set here; reads on it leave the argument unchanged.
  auto& node = nodeRegisters_[fd];
  if (IsWrite(request)) {
    node[ReadRequestOf(request)] = *static_cast<unsigned char*>(argument);
  } else if (const auto value = node.find(request); value != node.end()) {
    *static_cast<unsigned char*>(argument) = value->second;
  }
  return 0;
}

void FakePpdevDevice::Close(int fd) {
  const std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back("close fd " + std::to_string(fd));
  // The node's registers are kept, so Register still reports them after the close.
  --openCount_;
}

uint8_t FakePpdevDevice::Register(int fd, unsigned long readRequest) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // A register never set reads as 0.
  return nodeRegisters_[fd][readRequest];
}

void FakePpdevDevice::HoldPort() {
  const std::lock_guard<std::mutex> lock(mutex_);
  held_ = true;
}

void FakePpdevDevice::LetGo() {
  const std::lock_guard<std::mutex> lock(mutex_);
  held_ = false;
  // Wakes each sleeping claim, which rechecks held_ before going on.
  changed_.notify_all();
}

bool FakePpdevDevice::WaitForSleepingClaim() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Ten seconds bound the wait, so a claim that never sleeps fails the test instead of hanging it.
  return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return sleeping_ > 0; });
}

std::vector<std::string> FakePpdevDevice::Calls() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void FakePpdevDevice::ClearCalls() {
  const std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

int FakePpdevDevice::OpenCount() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return openCount_;
}
