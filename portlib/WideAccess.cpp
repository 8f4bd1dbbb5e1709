/*
 * Builds 16- and 32-bit port accesses, and repeated transfers, out of a PortBank's single-byte
 * reads and writes, with the least significant byte at the lowest address. Each wide access
 * touches consecutive addresses one byte at a time, so a traced bank such as SimulatedPortBank
 * records one line per byte.
 */
#include "portlib/WideAccess.h"

namespace {

template <typename Value>
Value ReadLittleEndian(PortBank& bank, uint16_t address) {
  Value value = 0;
  for (unsigned i = 0; i < sizeof(Value); ++i) {
    // address + i wraps to 16 bits, so a word at 0xFFFF reads its high byte from 0x0000.
    const auto byte = bank.ReadByte(static_cast<uint16_t>(address + i));
    // Byte i lands at bit 8i and up: reading 0x34 and then 0x12 gives 0x1234.
    value = static_cast<Value>(value | static_cast<Value>(byte) << (8 * i));
  }
  return value;
}

template <typename Value>
void WriteLittleEndian(PortBank& bank, uint16_t address, Value value) {
  for (unsigned i = 0; i < sizeof(Value); ++i) {
    // The shift and truncation keep byte i, so writing 0x1234 sends 0x34 and then 0x12.
    bank.WriteByte(static_cast<uint16_t>(address + i), static_cast<uint8_t>(value >> (8 * i)));
  }
}

template <typename Value>
void ReadRepeated(PortBank& bank, uint16_t address, Value* buffer, uint32_t count) {
  if (buffer == nullptr) return;
  // Every element comes from the same address, as with a port's data register; a null buffer or a
  // count of 0 does nothing.
  for (uint32_t i = 0; i < count; ++i) buffer[i] = ReadLittleEndian<Value>(bank, address);
}

template <typename Value>
void WriteRepeated(PortBank& bank, uint16_t address, const Value* buffer, uint32_t count) {
  if (buffer == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) WriteLittleEndian<Value>(bank, address, buffer[i]);
}

}  // namespace

namespace WideAccess {

uint16_t ReadWord(PortBank& bank, uint16_t address) {
  return ReadLittleEndian<uint16_t>(bank, address);
}

uint32_t ReadDoubleWord(PortBank& bank, uint16_t address) {
  return ReadLittleEndian<uint32_t>(bank, address);
}

void WriteWord(PortBank& bank, uint16_t address, uint16_t value) {
  WriteLittleEndian(bank, address, value);
}

void WriteDoubleWord(PortBank& bank, uint16_t address, uint32_t value) {
  WriteLittleEndian(bank, address, value);
}

void ReadBytes(PortBank& bank, uint16_t address, uint8_t* buffer, uint32_t count) {
  ReadRepeated(bank, address, buffer, count);
}

void ReadWords(PortBank& bank, uint16_t address, uint16_t* buffer, uint32_t count) {
  ReadRepeated(bank, address, buffer, count);
}

void ReadDoubleWords(PortBank& bank, uint16_t address, uint32_t* buffer, uint32_t count) {
  ReadRepeated(bank, address, buffer, count);
}

void WriteBytes(PortBank& bank, uint16_t address, const uint8_t* buffer, uint32_t count) {
  WriteRepeated(bank, address, buffer, count);
}

void WriteWords(PortBank& bank, uint16_t address, const uint16_t* buffer, uint32_t count) {
  WriteRepeated(bank, address, buffer, count);
}

void WriteDoubleWords(PortBank& bank, uint16_t address, const uint32_t* buffer, uint32_t count) {
  WriteRepeated(bank, address, buffer, count);
}

}  // namespace WideAccess
