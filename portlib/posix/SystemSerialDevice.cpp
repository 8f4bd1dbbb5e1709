#include "portlib/SystemSerialDevice.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "portlib/posix/DeviceErrors.h"

namespace {

int ModemBits(unsigned lines) {
  int bits = 0;
  if (lines & SerialDevice::kRts) bits |= TIOCM_RTS;
  if (lines & SerialDevice::kDtr) bits |= TIOCM_DTR;
  return bits;
}

bool ModemControl(SerialDevice::Handle handle, unsigned long request, unsigned lines,
                  std::string& why) {
  int bits = ModemBits(lines);
  if (::ioctl(static_cast<int>(handle), request, &bits) == 0) return true;
  // The first call after the open: a file that is no tty, or a pseudo-terminal, says so here.
  why = errno == ENOTTY
            ? std::string("the device has no modem lines (") + std::strerror(errno) + ")"
            : std::strerror(errno);
  return false;
}

}  // namespace

bool SystemSerialDevice::Open(const std::string& path, Handle& handle, std::string& why) {
  // O_NONBLOCK: no waiting for a carrier the interface never raises; O_NOCTTY: a process
  // without a terminal must not take this one as its own.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = DeviceOpenFailure(path, errno, "the dialout group");
    return false;
  }
  handle = fd;
  return true;
}

bool SystemSerialDevice::Take(Handle handle, const std::string& path, std::string& why) {
  const int fd = static_cast<int>(handle);
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) {
    why = path + " is not a serial device (" + std::strerror(errno) + ")";
    return false;
  }
  // HUPCL: when the last descriptor closes, the kernel drops RTS and DTR, so a process that
  // dies while keyed unkeys the radio. TIOCEXCL: no second program (a modem manager probing
  // new ports, another keyer) opens the device and toggles its lines meanwhile.
  settings.c_cflag |= HUPCL | CLOCAL;
  if (::tcsetattr(fd, TCSANOW, &settings) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
    why = path + ": cannot take the device for PTT (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

bool SystemSerialDevice::Raise(Handle handle, unsigned lines, std::string& why) {
  return ModemControl(handle, TIOCMBIS, lines, why);
}

bool SystemSerialDevice::Lower(Handle handle, unsigned lines, std::string& why) {
  return ModemControl(handle, TIOCMBIC, lines, why);
}

SerialDevice::Query SystemSerialDevice::ReadLines(Handle handle, unsigned& high, std::string& why) {
  int bits = 0;
  if (::ioctl(static_cast<int>(handle), TIOCMGET, &bits) != 0) {
    why = std::strerror(errno);
    return Query::kFailed;
  }
  high = ((bits & TIOCM_RTS) != 0 ? kRts : 0u) | ((bits & TIOCM_DTR) != 0 ? kDtr : 0u);
  return Query::kAnswered;
}

FatalDrop SystemSerialDevice::LowerOnDeath(Handle handle, unsigned lines) const {
  FatalDrop drop = FatalDrop::IoctlNumber(handle, TIOCMBIC, ModemBits(lines));
  // Open set HUPCL.
  drop.systemDropsAtExit = true;
  return drop;
}

void SystemSerialDevice::Close(Handle handle) {
  // Don't retry close on EINTR: the descriptor is gone either way.
  ::close(static_cast<int>(handle));
}
