/*
 * Wraps a non-blocking eventfd: Raise sets the flag and adds 1 to its counter, which nothing here
 * reads back, so the descriptor stays readable. Wait returns at once when raised, and otherwise
 * polls it.
 */
#include "platform/sound/posix/StopSignal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/sound/SoundError.h"

StopSignal::StopSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (fd_ < 0) {
    throw SoundError(std::string("cannot make the stop signal: ") + std::strerror(errno));
  }
}

StopSignal::~StopSignal() { ::close(fd_); }

void StopSignal::Raise() {
  raised_ = true;
  const uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(fd_, &one, sizeof one);
}

void StopSignal::Wait(std::chrono::milliseconds timeout) const {
  if (raised_) return;
  pollfd descriptor = Descriptor();
  ::poll(&descriptor, 1, static_cast<int>(timeout.count()));
}
