#pragma once

#include <string>

#include "portlib/HidDevice.h"

// Linux hidraw: an output report is one write() of its bytes to /dev/hidrawN. A device named
// "usb-PORT" ("usb-1-2") is the hidraw node of the device plugged in at that USB port.
class SystemHidDevice : public HidDevice {
 public:
  // root: "/" for the running system, or a folder laid out like it.
  explicit SystemHidDevice(std::string root = "/") : root_(std::move(root)) {}

  bool Open(const std::string& path, Handle& handle, std::string& why) override;
  bool Identify(Handle handle, uint16_t& vendor, uint16_t& product, std::string& why) override;
  bool Write(Handle handle, const std::vector<uint8_t>& report, std::string& why) override;
  void Close(Handle handle) override;
  FatalDrop WriteOnDeath(Handle handle, const std::vector<uint8_t>& report) const override;

  static constexpr const char* kUsbPortPrefix = "usb-";

 private:
  std::string root_;
};
