#pragma once

#include <array>
#include <cstdint>
#include <string>

// Base I/O addresses of the two parallel ports that can key the transmitter.
inline constexpr uint16_t kLpt1Base = 0x378;
inline constexpr uint16_t kLpt2Base = 0x278;
// The old monochrome adapter's port, which some machines still have; the program never keys it.
inline constexpr uint16_t kLpt3Base = 0x3BC;

// The parallel ports by the names operators know them by.
struct LptPort {
  const char* name;
  uint16_t base;
};
inline constexpr std::array<LptPort, 3> kLptPorts = {
    {{"LPT1", kLpt1Base}, {"LPT2", kLpt2Base}, {"LPT3", kLpt3Base}}};

// The port base for a port name: exactly "LPT1" or "LPT2", anything else means no port (0).
uint16_t PortAddressFor(const std::string& portName);
