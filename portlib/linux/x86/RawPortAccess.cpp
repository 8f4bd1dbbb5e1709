#include "portlib/RawPortAccess.h"

#include <sys/io.h>

#include <cerrno>
#include <cstring>

#include "portlib/Diagnostics.h"
#include "portlib/ParallelRegisters.h"

std::unique_ptr<RawPortAccess> RawPortAccess::Acquire(uint16_t base, uint16_t span,
                                                      std::string& whyNot) {
  // ioperm only grants what CAP_SYS_RAWIO allows; without it the call fails with EPERM and
  // nothing changes, so trying is harmless.
  if (::ioperm(base, span, 1) != 0) {
    whyNot =
        "direct port I/O at " + HexAddress(base) + " not permitted (" + std::strerror(errno) + ")";
    return nullptr;
  }
  return std::unique_ptr<RawPortAccess>(new RawPortAccess(base, span));
}

RawPortAccess::~RawPortAccess() { ::ioperm(base_, span_, 0); }

uint8_t RawPortAccess::ReadByte(uint16_t address) {
  return Covers(address) ? ::inb(address) : ParallelRegisters::kFloatingBus;
}

void RawPortAccess::WriteByte(uint16_t address, uint8_t value) {
  if (Covers(address)) ::outb(value, address);
}
