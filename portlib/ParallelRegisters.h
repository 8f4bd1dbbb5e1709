#pragma once

#include <array>
#include <cstdint>

#include "core/PortAddress.h"
#include "core/PttBit.h"

// The registers of a PC parallel port, as offsets from its base; the pin table is in
// portlib/PortIOFunctions.h.
namespace ParallelRegisters {

constexpr uint16_t kDataOffset = 0;
constexpr uint16_t kStatusOffset = 1;
constexpr uint16_t kControlOffset = kControlRegisterOffset;
// The three registers every parallel port has; EPP and ECP extras are not ours to touch.
constexpr uint16_t kSpan = 3;

// The bases BIOSes give LPT ports: the old monochrome adapter's, then LPT1 and LPT2.
constexpr std::array<uint16_t, 3> kClassicBases = {kLpt3Base, kLpt1Base, kLpt2Base};

// What an idle port reads: data lines low, status lines pulled up with nothing attached, and
// all four control pins low (PTT, value 4, clear).
constexpr uint8_t kIdleData = 0x00;
constexpr uint8_t kIdleStatus = 0x7F;
constexpr uint8_t kIdleControl = 0xCB;

// An ISA/LPC bus read with no device answering floats high.
constexpr uint8_t kFloatingBus = 0xFF;

// What the register at an offset from an idle port's base reads; the bus floats beyond the
// three registers.
constexpr uint8_t IdleRegister(int offset) {
  switch (offset) {
    case kDataOffset:
      return kIdleData;
    case kStatusOffset:
      return kIdleStatus;
    case kControlOffset:
      return kIdleControl;
    default:
      return kFloatingBus;
  }
}

// Value 4 of the control register drives pin 16 (/INIT, not inverted), the transmitter's PTT
// line: set keys it.
constexpr uint8_t kPttLine = kPttBit;

// The four control bits that drive pins; the rest are interrupt enable, data direction and
// unused bits that the kernel's driver keeps for itself.
constexpr uint8_t kControlLineBits = 0x0F;

}  // namespace ParallelRegisters
