#pragma once

#include <cstdint>
#include <string>

// Base I/O addresses of the two parallel ports that can key the transmitter.
inline constexpr uint16_t kLpt1Base = 0x378;
inline constexpr uint16_t kLpt2Base = 0x278;

// The port base for a port name: exactly "LPT1" or "LPT2", anything else means no port (0).
uint16_t PortAddressFor(const std::string& portName);
