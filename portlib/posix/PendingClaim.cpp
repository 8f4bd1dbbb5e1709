#include "portlib/posix/PendingClaim.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "portlib/posix/LibraryPin.h"

// ppdev.h builds its request numbers with the ioctl macros but does not include them.
// clang-format off
#include <sys/ioctl.h>
#include <linux/ppdev.h>
// clang-format on

// Shared by the caller and the claiming thread, so that either may be the last to go.
struct PendingClaim::Shared {
  std::shared_ptr<PpdevDevice> device;
  int fd;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  int error = 0;
  bool abandoned = false;
  bool taken = false;

  // Under the lock, once the claim has ended and nobody took the node.
  void CloseNode() {
    if (error == 0) device->Control(fd, PPRELEASE, nullptr);
    device->Close(fd);
  }
};

PendingClaim::PendingClaim(std::shared_ptr<PpdevDevice> device, int fd)
    : shared_(std::make_shared<Shared>()) {
  shared_->device = std::move(device);
  shared_->fd = fd;
  try {
    std::thread([shared = shared_] {
      const int error = shared->device->Control(shared->fd, PPCLAIM, nullptr);
      const std::lock_guard<std::mutex> lock(shared->mutex);
      shared->done = true;
      shared->error = error;
      if (shared->abandoned) shared->CloseNode();
      shared->ended.notify_all();
    }).detach();
  } catch (...) {
    shared_->device->Close(fd);
    throw;
  }
}

PendingClaim::~PendingClaim() {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  if (shared_->taken) return;
  if (shared_->done) {
    shared_->CloseNode();
  } else {
    shared_->abandoned = true;
  }
}

PendingClaim::State PendingClaim::WaitFor(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  if (!shared_->ended.wait_for(lock, wait, [this] { return shared_->done; })) {
    // The claiming thread may now outlive the library's unloading: it must never return into
    // unmapped code.
    KeepThisLibraryLoaded();
    return State::kWaiting;
  }
  return shared_->error == 0 ? State::kClaimed : State::kFailed;
}

int PendingClaim::Error() const {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->error;
}

int PendingClaim::TakeDescriptor() {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->taken = true;
  return shared_->fd;
}
