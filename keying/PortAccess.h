#pragma once

#include <cstdint>
#include <optional>

#include "core/PttLineState.h"

// Byte reads and writes of I/O ports, as the keying sequence needs them. Both raise an error
// when the port cannot be reached.
class PortAccess {
 public:
  virtual ~PortAccess() = default;
  virtual uint8_t ReadPortByte(uint16_t port) = 0;
  virtual void WritePortByte(uint16_t port, uint8_t value) = 0;
  // What the PTT line of the port that the address belongs to really does, where the port can
  // say; nullopt where it cannot, and then the register is all there is to go by.
  virtual std::optional<PttLineState> ReadPttLine(uint16_t port) {
    (void)port;
    return std::nullopt;
  }
};
