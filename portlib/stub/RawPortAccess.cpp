#include "portlib/RawPortAccess.h"

#include "portlib/ParallelRegisters.h"

// Direct port instructions exist on x86 only, and user programs may use them only under Linux.
std::unique_ptr<RawPortAccess> RawPortAccess::Acquire(uint16_t, uint16_t, std::string& whyNot) {
  whyNot = "direct port I/O is not available on this system";
  return nullptr;
}

RawPortAccess::~RawPortAccess() = default;

uint8_t RawPortAccess::ReadByte(uint16_t) { return ParallelRegisters::kFloatingBus; }

void RawPortAccess::WriteByte(uint16_t, uint8_t) {}
