#pragma once

#include <cstdint>

// Byte reads and writes of I/O ports, as the keying sequence needs them. Both raise an error
// when the port cannot be reached.
class PortAccess {
 public:
  virtual ~PortAccess() = default;
  virtual uint8_t ReadPortByte(uint16_t port) = 0;
  virtual void WritePortByte(uint16_t port, uint8_t value) = 0;
};
