#pragma once

#include "portlib/SerialDevice.h"

// The system's serial device. On Linux the tty calls: the modem lines through TIOCMBIS and
// TIOCMBIC, one ioctl each, and read back through TIOCMGET. On Windows the serial API: the
// device opened with CreateFile, both lines held low from the moment it is open
// (SetCommState), each line then raised or lowered by EscapeCommFunction, and read back through
// the serial driver's IOCTL_SERIAL_GET_DTRRTS where the driver answers it (the serial API itself
// reads only the input lines).
class SystemSerialDevice : public SerialDevice {
 public:
  bool Open(const std::string& path, Handle& handle, std::string& why) override;
  bool Take(Handle handle, const std::string& path, std::string& why) override;
  bool Raise(Handle handle, unsigned lines, std::string& why) override;
  bool Lower(Handle handle, unsigned lines, std::string& why) override;
  Query ReadLines(Handle handle, unsigned& high, std::string& why) override;
  void Close(Handle handle) override;
  FatalDrop LowerOnDeath(Handle handle, unsigned lines) const override;
};
