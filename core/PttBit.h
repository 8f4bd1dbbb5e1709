#pragma once

#include <cstdint>

// The PTT line is pin 16 of the parallel port: bit value 4 of the control register, which sits
// at the port's base address + 2. Set keys the transmitter.
inline constexpr uint8_t kPttBit = 4;
inline constexpr uint16_t kControlRegisterOffset = 2;
