// A stand-in for the port I/O library with eleven of its twelve exports, over memory instead of
// the hardware. Linked alone it is the library that lacks PioWritePortBufferUlong; linked with
// FakePortBufferWriteUlong.cpp it is complete.
#include "tests/portio/fakelib/FakePortRegisters.h"

#include <array>
#include <cstddef>

#include "portlib/PortIOCall.h"

uint8_t& FakePortRegister(uint16_t port) {
  static std::array<uint8_t, 0x10000> registers = [] {
    std::array<uint8_t, 0x10000> initial{};
    for (std::size_t i = 0; i < initial.size(); ++i) initial[i] = static_cast<uint8_t>(~i);
    return initial;
  }();
  return registers[port];
}

namespace {

// Wider accesses take consecutive ports, lowest byte first, as x86 does.
template <class Value>
Value ReadWide(uint16_t port) {
  Value value = 0;
  for (unsigned i = 0; i < sizeof(Value); ++i) {
    value |= static_cast<Value>(FakePortRegister(static_cast<uint16_t>(port + i))) << (8 * i);
  }
  return value;
}

template <class Value>
void WriteWide(uint16_t port, Value value) {
  for (unsigned i = 0; i < sizeof(Value); ++i) {
    FakePortRegister(static_cast<uint16_t>(port + i)) = static_cast<uint8_t>(value >> (8 * i));
  }
}

}  // namespace

extern "C" {

uint8_t PORTIO_CALL PioReadPortUchar(uint16_t port) { return FakePortRegister(port); }
uint16_t PORTIO_CALL PioReadPortUshort(uint16_t port) { return ReadWide<uint16_t>(port); }
uint32_t PORTIO_CALL PioReadPortUlong(uint16_t port) { return ReadWide<uint32_t>(port); }

void PORTIO_CALL PioWritePortUchar(uint16_t port, uint8_t value) { FakePortRegister(port) = value; }
void PORTIO_CALL PioWritePortUshort(uint16_t port, uint16_t value) { WriteWide(port, value); }
void PORTIO_CALL PioWritePortUlong(uint16_t port, uint32_t value) { WriteWide(port, value); }

void PORTIO_CALL PioReadPortBufferUchar(uint16_t port, uint8_t* buffer, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) buffer[i] = FakePortRegister(port);
}
void PORTIO_CALL PioReadPortBufferUshort(uint16_t port, uint16_t* buffer, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) buffer[i] = ReadWide<uint16_t>(port);
}
void PORTIO_CALL PioReadPortBufferUlong(uint16_t port, uint32_t* buffer, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) buffer[i] = ReadWide<uint32_t>(port);
}

void PORTIO_CALL PioWritePortBufferUchar(uint16_t port, const uint8_t* buffer, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) FakePortRegister(port) = buffer[i];
}
void PORTIO_CALL PioWritePortBufferUshort(uint16_t port, const uint16_t* buffer, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) WriteWide(port, buffer[i]);
}

}  // extern "C"
