#pragma once

#include "portlib/PortBank.h"

// Addresses with nothing behind them, as on a PC bus: reads float high, writes go nowhere.
class AbsentPort : public PortBank {
 public:
  uint8_t ReadByte(uint16_t address) override;
  void WriteByte(uint16_t address, uint8_t value) override;
};
