#pragma once

#include <cstdint>
#include <string>

#include "portlib/FatalDrop.h"

// The system calls that reach a serial device's modem lines: the one seam between the serial
// PTT line and the system, so that tests can stand in for an interface. Every call returns at
// once; a failure says why in words for the operator.
class SerialDevice {
 public:
  // Modem lines, as a mask.
  enum Line : unsigned { kRts = 1, kDtr = 2 };
  using Handle = intptr_t;

  virtual ~SerialDevice() = default;

  // Opens the device for its lines alone: no waiting for a carrier, no controlling terminal,
  // no other program beside it, and both lines dropped when it is closed, even by the kernel
  // for a process that died.
  virtual bool Open(const std::string& path, Handle& handle, std::string& why) = 0;
  virtual bool Raise(Handle handle, unsigned lines, std::string& why) = 0;
  virtual bool Lower(Handle handle, unsigned lines, std::string& why) = 0;
  virtual void Close(Handle handle) = 0;
  // The one call that lowers the lines of an open device, for a dying process.
  virtual FatalDrop LowerOnDeath(Handle, unsigned) const { return {}; }
};
