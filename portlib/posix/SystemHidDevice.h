#pragma once

#include "portlib/HidDevice.h"

// Linux hidraw: an output report is one write() of its bytes to /dev/hidrawN.
class SystemHidDevice : public HidDevice {
 public:
  bool Open(const std::string& path, Handle& handle, std::string& why) override;
  bool Identify(Handle handle, uint16_t& vendor, uint16_t& product, std::string& why) override;
  bool Write(Handle handle, const std::vector<uint8_t>& report, std::string& why) override;
  void Close(Handle handle) override;
  FatalDrop WriteOnDeath(Handle handle, const std::vector<uint8_t>& report) const override;
};
