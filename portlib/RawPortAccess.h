#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "portlib/PortBank.h"

// Direct in/out instructions on a range of I/O addresses, for a process that already holds the
// right to them (on Linux CAP_SYS_RAWIO). Nothing here asks for rights the process lacks.
// Built for real only on x86 Linux; elsewhere Acquire always declines.
class RawPortAccess : public PortBank {
 public:
  // The range base .. base + span - 1, or null with the reason in whyNot.
  static std::unique_ptr<RawPortAccess> Acquire(uint16_t base, uint16_t span, std::string& whyNot);
  ~RawPortAccess() override;
  RawPortAccess(const RawPortAccess&) = delete;
  RawPortAccess& operator=(const RawPortAccess&) = delete;

  uint8_t ReadByte(uint16_t address) override;
  void WriteByte(uint16_t address, uint8_t value) override;

 private:
  RawPortAccess(uint16_t base, uint16_t span) : base_(base), span_(span) {}
  bool Covers(uint16_t address) const { return address >= base_ && address - base_ < span_; }

  uint16_t base_;
  uint16_t span_;
};
