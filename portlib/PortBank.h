#pragma once

#include <cstdint>

// A range of I/O addresses that can be read and written a byte at a time. Addresses are
// absolute; a bank answers for the addresses it was made for.
class PortBank {
 public:
  virtual ~PortBank() = default;

  virtual uint8_t ReadByte(uint16_t address) = 0;
  virtual void WriteByte(uint16_t address, uint8_t value) = 0;
};
