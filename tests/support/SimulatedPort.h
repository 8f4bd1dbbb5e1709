#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "keying/PortAccess.h"

// A register bank that reads back what was written and records every access as "R 037A CB" or
// "W 037A CF". Unset registers read as a bus with nothing on it (FF). It can be made to refuse,
// and something outside the program can change a register after each read, or act after each
// write (stall, or raise as a route whose answer is lost after the write reached the line).
// It says nothing of its PTT line unless told what to say (lineState), as a library without the
// line-state call.
class SimulatedPort : public PortAccess {
 public:
  uint8_t ReadPortByte(uint16_t port) override;
  void WritePortByte(uint16_t port, uint8_t value) override;
  std::optional<PttLineState> ReadPttLine(uint16_t port) override;

  void Set(uint16_t port, uint8_t value) { registers[port] = value; }
  uint8_t Get(uint16_t port) const;

  std::map<uint16_t, uint8_t> registers;
  std::vector<std::string> accesses;
  bool refuses = false;
  std::function<void(uint16_t port)> afterRead;
  std::function<void(uint16_t port, uint8_t value)> afterWrite;
  // Asked for the state of the port's PTT line, on whichever thread asks.
  std::function<PttLineState(uint16_t port)> lineState;
};
