#pragma once

#include <cstdint>

#include "portlib/PortBank.h"

// Word, double-word and repeated access on a byte-wide bank. A wide value goes byte by byte,
// low byte first at the address and each next byte at the next address (wrapping past 0xFFFF),
// which is how a 16- or 32-bit I/O cycle meets an 8-bit device. Repeated access moves count
// values all through the same address, like the x86 string I/O instructions; a null buffer
// moves nothing whatever the count.
namespace WideAccess {

uint16_t ReadWord(PortBank& bank, uint16_t address);
uint32_t ReadDoubleWord(PortBank& bank, uint16_t address);
void WriteWord(PortBank& bank, uint16_t address, uint16_t value);
void WriteDoubleWord(PortBank& bank, uint16_t address, uint32_t value);

void ReadBytes(PortBank& bank, uint16_t address, uint8_t* buffer, uint32_t count);
void ReadWords(PortBank& bank, uint16_t address, uint16_t* buffer, uint32_t count);
void ReadDoubleWords(PortBank& bank, uint16_t address, uint32_t* buffer, uint32_t count);
void WriteBytes(PortBank& bank, uint16_t address, const uint8_t* buffer, uint32_t count);
void WriteWords(PortBank& bank, uint16_t address, const uint16_t* buffer, uint32_t count);
void WriteDoubleWords(PortBank& bank, uint16_t address, const uint32_t* buffer, uint32_t count);

}  // namespace WideAccess
