/*
 * Holds one byte for each of the 65536 I/O addresses, all starting at the floating-bus value
 * except the given parallel bases, which start idle. Every ReadByte and WriteByte goes through the
 * trace, while Peek reads without recording.
 */
#include "portlib/SimulatedPortBank.h"

#include "portlib/ParallelRegisters.h"

namespace {

// 0x10000 covers every 16-bit address, so any uint16_t indexes registers_ without a bounds check.
constexpr size_t kAddressCount = 0x10000;

}  // namespace

SimulatedPortBank::SimulatedPortBank(TraceFile& trace, const std::vector<uint16_t>& bases)
    : trace_(trace), registers_(kAddressCount, ParallelRegisters::kFloatingBus) {
  for (const uint16_t base : bases) StartIdle(base);
}

void SimulatedPortBank::StartIdle(uint16_t base) {
  for (uint16_t offset = 0; offset < ParallelRegisters::kSpan; ++offset) {
    // The sum is cast back to 16 bits, so a base near 0xFFFF wraps to the lowest addresses instead
    // of indexing past the vector.
    registers_[static_cast<uint16_t>(base + offset)] = ParallelRegisters::IdleRegister(offset);
  }
}

uint8_t SimulatedPortBank::ReadByte(uint16_t address) {
  const uint8_t value = registers_[address];
  trace_.Record(TraceFile::Access::kRead, address, value);
  return value;
}

void SimulatedPortBank::WriteByte(uint16_t address, uint8_t value) {
  registers_[address] = value;
  trace_.Record(TraceFile::Access::kWrite, address, value);
}

uint8_t SimulatedPortBank::IdleValue(const std::vector<uint16_t>& bases, uint16_t address) {
  for (const uint16_t base : bases) {
    // address >= base is tested first, so the difference, computed in int, is never negative.
    if (address >= base && address - base < ParallelRegisters::kSpan) {
      return ParallelRegisters::IdleRegister(address - base);
    }
  }
  return ParallelRegisters::kFloatingBus;
}
