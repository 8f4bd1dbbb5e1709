/*
 * Turns an errno from opening a device node into a reason that says what to do.
 */
#include "portlib/posix/DeviceErrors.h"

#include <cerrno>
#include <cstring>

// For example, ENXIO on /dev/ttyUSB0 gives "/dev/ttyUSB0 does not exist (is the interface plugged
// in?)". ENODEV and ENOENT give the same text.
std::string DeviceOpenFailure(const std::string& path, int error, const std::string& permission) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return path + " does not exist (is the interface plugged in?)";
    case EACCES:
    case EPERM:
      return path + ": permission denied (the user needs " + permission + ")";
    case EBUSY:
      return path + " is in use by another program";
    default:
      return path + ": cannot open (" + std::strerror(error) + ")";
  }
}
