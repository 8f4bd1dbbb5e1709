#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "portlib/FatalDrop.h"

// The system calls that send HID output reports to a USB device (Linux hidraw): the one seam
// between the CM108 PTT line and the system, so that tests can stand in for an interface.
class HidDevice {
 public:
  using Handle = intptr_t;

  virtual ~HidDevice() = default;

  virtual bool Open(const std::string& path, Handle& handle, std::string& why) = 0;
  // The USB vendor and product of the open device; false, with why, when it is no HID device
  // (a regular file, /dev/null, a tty).
  virtual bool Identify(Handle handle, uint16_t& vendor, uint16_t& product, std::string& why) = 0;
  // One report, whole: the report number first, then its bytes.
  virtual bool Write(Handle handle, const std::vector<uint8_t>& report, std::string& why) = 0;
  virtual void Close(Handle handle) = 0;
  // The one call that sends the report to an open device, for a dying process.
  virtual FatalDrop WriteOnDeath(Handle, const std::vector<uint8_t>&) const { return {}; }
};
