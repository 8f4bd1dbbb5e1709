#include "portlib/posix/SystemPpdevDevice.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

int SystemPpdevDevice::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  return fd >= 0 ? fd : -errno;
}

int SystemPpdevDevice::Control(int fd, unsigned long request, void* argument) {
  // PPCLAIM sleeps while another driver holds the port, and a signal may cut that short; the
  // claim runs on a thread of its own, so waiting on is what is wanted.
  int result;
  do {
    result = ::ioctl(fd, request, argument);
  } while (result < 0 && errno == EINTR);
  return result < 0 ? errno : 0;
}

void SystemPpdevDevice::Close(int fd) {
  // Don't retry close on EINTR: the descriptor is gone either way.
  ::close(fd);
}
