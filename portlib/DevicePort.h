#pragma once

#include <cstdint>
#include <string>

#include "portlib/FatalDrop.h"
#include "portlib/ParallelRegisters.h"
#include "portlib/PttLine.h"

// The registers of one real port, reached through a device of the system (ppdev, direct port
// I/O). Every access can fail and then says why in the system's words; the route decides what
// the operator is told.
class DevicePort {
 public:
  virtual ~DevicePort() = default;

  // How the port is reached, for messages: "ppdev /dev/parport0".
  virtual std::string Way() const = 0;
  // What carries the transmitter's PTT, for messages.
  virtual std::string PttName() const { return "pin 16 (PTT)"; }
  // Reads ask the device; a port whose reads are answered from memory cannot show by a read
  // that a failed device is back.
  virtual bool ReadsReachDevice() const { return true; }

  virtual bool Read(uint16_t address, uint8_t& value, std::string& why) = 0;
  virtual bool Write(uint16_t address, uint8_t value, std::string& why) = 0;
  // What the device says of the PTT line, value 4 of the control register at control. A port
  // whose reads reach the device reads the register; one that answers reads from memory asks
  // its device, or cannot ask.
  virtual PttLine::Reading ReadPtt(uint16_t control, std::string& why) {
    uint8_t value = 0;
    if (!Read(control, value, why)) return PttLine::Reading::kFailed;
    return (value & ParallelRegisters::kPttLine) != 0 ? PttLine::Reading::kKeyed
                                                      : PttLine::Reading::kDown;
  }
  // After a failed write that keys: whether the transmitter may be keyed all the same (a
  // command that reached the radio, or one whose unkeying was refused too).
  virtual bool MayBeKeyed() const { return false; }

  // Gives the port up; false, with the reason, when the system refused. No access follows.
  virtual bool Release(std::string& why) = 0;

  // How a dying process drops the PTT line of the device as it is open now.
  virtual FatalDrop DropOnDeath() const { return {}; }
};
