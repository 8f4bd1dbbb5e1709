#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "portlib/HidDevice.h"
#include "portlib/SerialDevice.h"

// Stand-ins for the serial and HID devices that log each call the way the kernel would see it
// ("open /dev/ttyUSB0", "lower RTS", "take", "write 00 00 04 04 00", "close"). A device that is not
// present cannot be opened; one that is failing refuses every call after the open, as an
// adapter does while it is being pulled out.
struct FakeDeviceState {
  std::vector<std::string> calls;
  bool present = true;
  bool failing = false;

  bool Open(const std::string& path, intptr_t& handle, std::string& why) {
    calls.push_back("open " + path);
    if (!present) {
      why = path + " does not exist";
      return false;
    }
    handle = 7;
    return true;
  }
  bool Call(const std::string& call, std::string& why) {
    calls.push_back(call);
    if (!failing) return true;
    why = "Input/output error";
    return false;
  }
};

// The serial device keeps its lines' levels as the kernel would (both high at the open) and
// reads them back, unless the test makes it a driver that cannot say.
class FakeSerialDevice : public SerialDevice, public FakeDeviceState {
 public:
  bool Open(const std::string& path, Handle& handle, std::string& why) override {
    if (!FakeDeviceState::Open(path, handle, why)) return false;
    high = kRts | kDtr;
    return true;
  }
  bool Take(Handle, const std::string&, std::string& why) override { return Call("take", why); }
  bool Raise(Handle, unsigned lines, std::string& why) override {
    if (!Call("raise " + Names(lines), why)) return false;
    high |= lines;
    return true;
  }
  bool Lower(Handle, unsigned lines, std::string& why) override {
    if (!Call("lower " + Names(lines), why)) return false;
    high &= ~lines;
    return true;
  }
  Query ReadLines(Handle, unsigned& lines, std::string& why) override {
    if (!answersReads) return Query::kCannotAsk;
    if (!Call("read lines", why)) return Query::kFailed;
    lines = high;
    return Query::kAnswered;
  }
  void Close(Handle) override {
    calls.push_back("close");
    high = 0;  // HUPCL
  }

  unsigned high = 0;
  bool answersReads = true;

 private:
  static std::string Names(unsigned lines) {
    if (lines == (kRts | kDtr)) return "RTS+DTR";
    return lines == kRts ? "RTS" : "DTR";
  }
};

class FakeHidDevice : public HidDevice, public FakeDeviceState {
 public:
  bool Open(const std::string& path, Handle& handle, std::string& why) override {
    return FakeDeviceState::Open(path, handle, why);
  }
  // A CM108 unless the test says otherwise; no identity at all is a node that is no HID device.
  bool Identify(Handle, uint16_t& vendorId, uint16_t& productId, std::string& why) override {
    if (!hid) {
      why = "it is no hidraw device";
      return false;
    }
    vendorId = vendor;
    productId = product;
    return true;
  }
  bool hid = true;
  uint16_t vendor = 0x0D8C;
  uint16_t product = 0x000C;

  bool Write(Handle, const std::vector<uint8_t>& report, std::string& why) override {
    std::string call = "write";
    for (const uint8_t byte : report) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned>(byte));
      call += hex;
    }
    return Call(call, why);
  }
  void Close(Handle) override { calls.push_back("close"); }
};
