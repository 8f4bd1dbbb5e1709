/*
 * Linux hidraw access behind HidDevice. Open turns a "usb-PORT" name into its hidraw node through
 * HidrawFinder under root_, then opens it write-only and non-blocking. Identify asks the kernel
 * for the USB vendor and product, Write sends one report as a single write, and Close releases the
 * descriptor. The handle passed between them is the file descriptor.
 */
#include "portlib/posix/SystemHidDevice.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "portlib/posix/DeviceErrors.h"
#include "portlib/posix/HidrawFinder.h"

bool SystemHidDevice::Open(const std::string& name, Handle& handle, std::string& why) {
  std::string path = name;
  const std::string prefix = kUsbPortPrefix;
  // A name without the prefix is opened as the path it is; with it, a failed lookup returns with
  // why as HidrawFinder set it.
  if (name.compare(0, prefix.size(), prefix) == 0 &&
      !HidrawFinder(root_).NodeAtUsbPort(name.substr(prefix.size()), path, why)) {
    return false;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = DeviceOpenFailure(path, errno, "a udev rule giving hidraw nodes to the user");
    return false;
  }
  handle = fd;
  return true;
}

bool SystemHidDevice::Identify(Handle handle, uint16_t& vendor, uint16_t& product,
                               std::string& why) {
  hidraw_devinfo info{};
  if (::ioctl(static_cast<int>(handle), HIDIOCGRAWINFO, &info) != 0) {
    // ENOTTY or EINVAL: the descriptor takes no hidraw request.
    why = errno == ENOTTY || errno == EINVAL
              ? std::string("it is no hidraw device")
              : std::string("asking for its USB identity failed (") + std::strerror(errno) + ")";
    return false;
  }
  vendor = static_cast<uint16_t>(info.vendor);
  product = static_cast<uint16_t>(info.product);
  return true;
}

bool SystemHidDevice::Write(Handle handle, const std::vector<uint8_t>& report, std::string& why) {
  const ssize_t written = ::write(static_cast<int>(handle), report.data(), report.size());
  // A short write fails: a 9-byte report of which 4 were taken reads "4 of the report's 9 bytes".
  if (written == static_cast<ssize_t>(report.size())) return true;
  why = written < 0 ? std::strerror(errno)
                    : "the device took " + std::to_string(written) + " of the report's " +
                          std::to_string(report.size()) + " bytes";
  return false;
}

FatalDrop SystemHidDevice::WriteOnDeath(Handle handle, const std::vector<uint8_t>& report) const {
  return FatalDrop::Write(handle, report.data(), report.size());
}

void SystemHidDevice::Close(Handle handle) {
  // Don't retry close on EINTR: the descriptor is gone either way.
  ::close(static_cast<int>(handle));
}
