#pragma once

#include "portlib/SerialDevice.h"

// The system's serial device. On Linux the tty calls: the modem lines through TIOCMBIS and
// TIOCMBIC, one ioctl each. On Windows the serial API: the device opened with CreateFile, both
// lines held low from the moment it is open (SetCommState), each line then raised or lowered by
// EscapeCommFunction.
class SystemSerialDevice : public SerialDevice {
 public:
  bool Open(const std::string& path, Handle& handle, std::string& why) override;
  bool Take(Handle handle, const std::string& path, std::string& why) override;
  bool Raise(Handle handle, unsigned lines, std::string& why) override;
  bool Lower(Handle handle, unsigned lines, std::string& why) override;
  void Close(Handle handle) override;
  FatalDrop LowerOnDeath(Handle handle, unsigned lines) const override;
};
