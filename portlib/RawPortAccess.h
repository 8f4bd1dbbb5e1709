#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "portlib/DevicePort.h"
#include "portlib/RawPortInstructions.h"

// Direct in/out instructions on a range of I/O addresses, for a process that already holds the
// right to them (on Linux CAP_SYS_RAWIO). Nothing here asks for rights the process lacks.
// The right is asked for once in every thread that accesses the range, before its first
// access: the program keys from its GUI thread and drops the line from its termination watcher.
class RawPortAccess : public DevicePort {
 public:
  // Takes the right for the calling thread; null with the reason in whyNot when refused.
  static std::unique_ptr<RawPortAccess> Acquire(std::shared_ptr<RawPortInstructions> instructions,
                                                uint16_t base, uint16_t span, std::string& whyNot);
  RawPortAccess(const RawPortAccess&) = delete;
  RawPortAccess& operator=(const RawPortAccess&) = delete;

  std::string Way() const override { return "direct port I/O"; }
  bool Read(uint16_t address, uint8_t& value, std::string& why) override;
  bool Write(uint16_t address, uint8_t value, std::string& why) override;
  bool Release(std::string& why) override;

 private:
  RawPortAccess(std::shared_ptr<RawPortInstructions> instructions, uint16_t base, uint16_t span)
      : instructions_(std::move(instructions)), base_(base), span_(span) {}

  bool PermittedHere(std::string& why);
  bool Covers(uint16_t address) const { return address >= base_ && address - base_ < span_; }

  std::shared_ptr<RawPortInstructions> instructions_;
  uint16_t base_;
  uint16_t span_;
  // The threads that hold the right, by a number no later thread of the process reuses.
  std::set<uint64_t> permittedThreads_;
};
