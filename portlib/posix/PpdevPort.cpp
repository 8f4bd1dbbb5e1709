#include "portlib/posix/PpdevPort.h"

#include <cstring>

#include "portlib/ParallelRegisters.h"

// ppdev.h builds its request numbers with the ioctl macros but does not include them.
// clang-format off
#include <sys/ioctl.h>
#include <linux/ppdev.h>
// clang-format on

PpdevPort::~PpdevPort() {
  std::string ignored;
  if (!released_) Release(ignored);
}

bool PpdevPort::Read(uint16_t address, uint8_t& value, std::string& why) {
  switch (address - base_) {
    case ParallelRegisters::kDataOffset:
      return Control(PPRDATA, value, why);
    case ParallelRegisters::kStatusOffset:
      return Control(PPRSTATUS, value, why);
    case ParallelRegisters::kControlOffset:
      if (!Control(PPRCONTROL, value, why)) return false;
      lines_ = value & ParallelRegisters::kControlLineBits;
      return true;
    default:
      value = ParallelRegisters::kFloatingBus;
      return true;
  }
}

bool PpdevPort::Write(uint16_t address, uint8_t value, std::string& why) {
  switch (address - base_) {
    case ParallelRegisters::kDataOffset:
      return Control(PPWDATA, value, why);
    case ParallelRegisters::kControlOffset: {
      // The kernel turns a set direction bit (value 32) into a switch to input mode, and keeps
      // interrupt enable for itself: only the four line bits are ours to write.
      uint8_t lines = value & ParallelRegisters::kControlLineBits;
      if (!Control(PPWCONTROL, lines, why)) return false;
      lines_ = lines;
      return true;
    }
    default:
      // The status register is read-only.
      return true;
  }
}

// Releasing leaves the lines as they are; whoever claims the port next sets its own state.
bool PpdevPort::Release(std::string& why) {
  released_ = true;
  const int error = device_->Control(fd_, PPRELEASE, nullptr);
  // Don't retry close on EINTR: the descriptor is gone either way.
  device_->Close(fd_);
  if (error == 0) return true;
  why = std::string("PPRELEASE: ") + std::strerror(error);
  return false;
}

FatalDrop PpdevPort::DropOnDeath() const {
  if (released_) return {};
  return FatalDrop::Ioctl(fd_, PPWCONTROL,
                          static_cast<uint8_t>(lines_ & ~ParallelRegisters::kPttLine));
}

bool PpdevPort::Control(unsigned long request, uint8_t& byte, std::string& why) {
  unsigned char value = byte;
  if (const int error = device_->Control(fd_, request, &value); error != 0) {
    why = std::strerror(error);
    return false;
  }
  byte = value;
  return true;
}
