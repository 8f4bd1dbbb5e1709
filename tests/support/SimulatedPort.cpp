/*
 * Serves the simulated register bank: a read or write throws while refuses is set; otherwise the
 * access is logged in accesses before the outside hook runs, so a hook already sees it in the log.
 */
#include "tests/support/SimulatedPort.h"

#include <cstdio>

namespace {
std::string Access(char kind, uint16_t port, uint8_t value) {
  char text[16];
  // Nine characters and the terminator fit the 16-byte buffer, e.g. 'W', 0x037A, 0xCF gives "W
  // 037A CF".
  std::snprintf(text, sizeof text, "%c %04X %02X", kind, port, value);
  return text;
}
}  // namespace

uint8_t SimulatedPort::ReadPortByte(uint16_t port) {
  if (refuses) throw std::runtime_error("port not reachable");
  const uint8_t value = Get(port);
  accesses.push_back(Access('R', port, value));
  // The value was taken before the hook ran, so a change the hook makes shows on the next read,
  // not this one.
  if (afterRead) afterRead(port);
  return value;
}

void SimulatedPort::WritePortByte(uint16_t port, uint8_t value) {
  if (refuses) throw std::runtime_error("port not reachable");
  registers[port] = value;
  accesses.push_back(Access('W', port, value));
  if (afterWrite) afterWrite(port, value);
}

std::optional<PttLineState> SimulatedPort::ReadPttLine(uint16_t port) {
  if (!lineState) return std::nullopt;
  return lineState(port);
}

uint8_t SimulatedPort::Get(uint16_t port) const {
  const auto found = registers.find(port);
  return found == registers.end() ? 0xFF : found->second;
}
