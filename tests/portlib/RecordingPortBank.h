#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "portlib/PortBank.h"

// A bank that logs every access as "R 0x037A" or "W 0x037A 0xCF" and reads what a test put in
// values (0xFF elsewhere).
class RecordingPortBank : public PortBank {
 public:
  explicit RecordingPortBank(std::vector<std::string>& log) : log_(log) {}

  uint8_t ReadByte(uint16_t address) override {
    log_.push_back("R " + Hex(address, 4));
    const auto value = values.find(address);
    return value == values.end() ? 0xFF : value->second;
  }

  void WriteByte(uint16_t address, uint8_t value) override {
    log_.push_back("W " + Hex(address, 4) + " " + Hex(value, 2));
  }

  static std::string Hex(unsigned value, int digits) {
    char text[12];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
  }

  std::map<uint16_t, uint8_t> values;

 private:
  std::vector<std::string>& log_;
};
