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

  // Opens the device for its lines alone (no waiting for a carrier, no controlling terminal)
  // and does nothing else, so that the caller can lower a line the open raised at once.
  virtual bool Open(const std::string& path, Handle& handle, std::string& why) = 0;
  // Sets an open device up for PTT: no other program beside it, and both lines dropped when it
  // is closed, even by the kernel for a process that died. Fails for a device that is no
  // serial device, saying so.
  virtual bool Take(Handle handle, const std::string& path, std::string& why) = 0;
  virtual bool Raise(Handle handle, unsigned lines, std::string& why) = 0;
  virtual bool Lower(Handle handle, unsigned lines, std::string& why) = 0;
  // Which of the lines are high now, as the device's driver tells (high, a mask). A driver
  // that cannot tell leaves the caller to hold to what it set.
  enum class Query { kAnswered, kFailed, kCannotAsk };
  virtual Query ReadLines(Handle, unsigned& high, std::string& why) {
    (void)high;
    (void)why;
    return Query::kCannotAsk;
  }
  virtual void Close(Handle handle) = 0;
  // The one call that lowers the lines of an open device, for a dying process.
  virtual FatalDrop LowerOnDeath(Handle, unsigned) const { return {}; }
};
