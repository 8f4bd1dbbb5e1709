/*
 * Direct x86 port I/O: Permit grants or revokes a range of ports through ioperm, returning 0 or
 * errno, and In and Out move single bytes.
 */
#include <sys/io.h>

#include <cerrno>

#include "portlib/RawPortInstructions.h"

namespace {

class X86PortInstructions : public RawPortInstructions {
 public:
  int Permit(uint16_t base, uint16_t span, bool on) override {
    return ::ioperm(base, span, on ? 1 : 0) == 0 ? 0 : errno;
  }
  uint8_t In(uint16_t address) override { return ::inb(address); }
  // outb takes the value before the address.
  void Out(uint16_t address, uint8_t value) override { ::outb(value, address); }
};

}  // namespace

std::shared_ptr<RawPortInstructions> SystemRawPortInstructions() {
  return std::make_shared<X86PortInstructions>();
}
