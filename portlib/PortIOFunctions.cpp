// The exported functions: each takes the library's lock and hands over to the bank chosen at
// the first call.
#include "portlib/PortIOFunctions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "portio/PortIOExports.h"
#include "portlib/LibraryFolder.h"
#include "portlib/PortLibrary.h"
#include "portlib/WatchdogLink.h"
#include "portlib/WideAccess.h"

namespace {

// Destroyed when the library is unloaded (or the process ends), which releases claimed ports
// and closes files.
PortLibrary gLibrary;
// The watchdog lies beside the library, as talmona-ptt does beside the program.
[[maybe_unused]] const bool gWatched =
    (gLibrary.WatchAgainstDeath(LibraryFolder() + WatchdogLink::kProgramFile), true);

// At most size bytes with the terminating zero, cut short when longer; nothing when text is
// null or size 0.
void CopyText(const std::string& from, char* text, uint32_t size) {
  // A null text or a zero size writes nothing at all.
  if (text == nullptr || size == 0) return;
  // size - 1 leaves room for the terminator: size 5 and "LPT1 serial" give "LPT1" and a zero; size
  // 1 gives only the zero.
  const size_t length = std::min<size_t>(from.size(), size - 1);
  std::memcpy(text, from.data(), length);
  text[length] = '\0';
}

}  // namespace

extern "C" {

// With hands the lambda the bank chosen at the first call, and the lambda's result is the call's
// result.
uint8_t PORTIO_CALL PioReadPortUchar(uint16_t port) {
  return gLibrary.With([port](PortBank& bank) { return bank.ReadByte(port); });
}

uint16_t PORTIO_CALL PioReadPortUshort(uint16_t port) {
  // The whole wide access runs inside one With call, so its bytes all go through the same bank in
  // one hold of the lock.
  return gLibrary.With([port](PortBank& bank) { return WideAccess::ReadWord(bank, port); });
}

uint32_t PORTIO_CALL PioReadPortUlong(uint16_t port) {
  return gLibrary.With([port](PortBank& bank) { return WideAccess::ReadDoubleWord(bank, port); });
}

void PORTIO_CALL PioWritePortUchar(uint16_t port, uint8_t value) {
  gLibrary.With([=](PortBank& bank) { bank.WriteByte(port, value); });
}

void PORTIO_CALL PioWritePortUshort(uint16_t port, uint16_t value) {
  gLibrary.With([=](PortBank& bank) { WideAccess::WriteWord(bank, port, value); });
}

void PORTIO_CALL PioWritePortUlong(uint16_t port, uint32_t value) {
  gLibrary.With([=](PortBank& bank) { WideAccess::WriteDoubleWord(bank, port, value); });
}

void PORTIO_CALL PioReadPortBufferUchar(uint16_t port, uint8_t* buffer, uint32_t count) {
  // The buffer pointer and count are captured by value; the lambda writes through the caller's
  // buffer.
  gLibrary.With([=](PortBank& bank) { WideAccess::ReadBytes(bank, port, buffer, count); });
}

void PORTIO_CALL PioReadPortBufferUshort(uint16_t port, uint16_t* buffer, uint32_t count) {
  gLibrary.With([=](PortBank& bank) { WideAccess::ReadWords(bank, port, buffer, count); });
}

void PORTIO_CALL PioReadPortBufferUlong(uint16_t port, uint32_t* buffer, uint32_t count) {
  gLibrary.With([=](PortBank& bank) { WideAccess::ReadDoubleWords(bank, port, buffer, count); });
}

void PORTIO_CALL PioWritePortBufferUchar(uint16_t port, const uint8_t* buffer, uint32_t count) {
  gLibrary.With([=](PortBank& bank) { WideAccess::WriteBytes(bank, port, buffer, count); });
}

void PORTIO_CALL PioWritePortBufferUshort(uint16_t port, const uint16_t* buffer, uint32_t count) {
  gLibrary.With([=](PortBank& bank) { WideAccess::WriteWords(bank, port, buffer, count); });
}

void PORTIO_CALL PioWritePortBufferUlong(uint16_t port, const uint32_t* buffer, uint32_t count) {
  gLibrary.With([=](PortBank& bank) { WideAccess::WriteDoubleWords(bank, port, buffer, count); });
}

// The description is copied, cut short to size, even when the caller's buffer is too small.
int32_t PORTIO_CALL PioDescribePort(uint16_t port, char* text, uint32_t size) {
  const RouteDescription route = gLibrary.Describe(port);
  CopyText(route.text, text, size);
  // Bit 1 says the port answers and bit 2 that it is PTT only: 3 means both.
  return (route.answers ? 1 : 0) | (route.pttOnly ? 2 : 0);
}

// The full count is returned even when bases is null or size is smaller, so a call with null tells
// the caller how large an array to pass.
uint32_t PORTIO_CALL PioListPorts(uint16_t* bases, uint32_t size) {
  const std::vector<uint16_t> named = gLibrary.NamedPorts();
  if (bases != nullptr) {
    // Only the first size bases are copied; the rest are left out.
    std::copy_n(named.begin(), std::min<size_t>(named.size(), size), bases);
  }
  return static_cast<uint32_t>(named.size());
}

int32_t PORTIO_CALL PioPttLineState(uint16_t port, char* text, uint32_t size) {
  const PttLineReport line = gLibrary.PttLineState(port);
  CopyText(line.why, text, size);
  // kMayBeKeyed breaks to the final return, which also answers any other state.
  switch (line.state) {
    case PttLineReport::State::kDown:
      return kPioLineDown;
    case PttLineReport::State::kKeyed:
      return kPioLineKeyed;
    case PttLineReport::State::kMayBeKeyed:
      break;
  }
  return kPioLineMayBeKeyed;
}

}  // extern "C"
