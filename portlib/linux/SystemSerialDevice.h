#pragma once

#include "portlib/SerialDevice.h"

// Linux's tty calls: the modem lines through TIOCMBIS and TIOCMBIC, one ioctl each.
class SystemSerialDevice : public SerialDevice {
 public:
  bool Open(const std::string& path, Handle& handle, std::string& why) override;
  bool Raise(Handle handle, unsigned lines, std::string& why) override;
  bool Lower(Handle handle, unsigned lines, std::string& why) override;
  void Close(Handle handle) override;
};
