#include "portlib/linux/PpdevPort.h"

#include <cerrno>
#include <cstring>

#include "portlib/ParallelRegisters.h"

// ppdev.h builds its request numbers with the ioctl macros but does not include them.
// clang-format off
#include <sys/ioctl.h>
#include <linux/ppdev.h>
// clang-format on

namespace {

std::string OpenFailure(const std::string& path, int error) {
  switch (error) {
    case ENOENT:
      return path + " does not exist (the ppdev module is not loaded: modprobe ppdev)";
    case EACCES:
    case EPERM:
      return path + ": permission denied (the user must be in the group owning it, lp on Debian)";
    default:
      return path + ": cannot open (" + std::strerror(error) + ")";
  }
}

}  // namespace

std::unique_ptr<PpdevPort> PpdevPort::Claim(std::shared_ptr<PpdevDevice> device,
                                            const std::string& path, uint16_t base,
                                            std::string& whyNot) {
  const int fd = device->Open(path);
  if (fd < 0) {
    whyNot = OpenFailure(path, -fd);
    return nullptr;
  }
  if (const int error = device->Control(fd, PPCLAIM, nullptr); error != 0) {
    whyNot = path + ": claim failed (" + std::strerror(error) + ")";
    device->Close(fd);
    return nullptr;
  }
  return std::unique_ptr<PpdevPort>(new PpdevPort(std::move(device), fd, base));
}

PpdevPort::~PpdevPort() {
  // Releasing leaves the lines as they are; whoever claims the port next sets its own state.
  device_->Control(fd_, PPRELEASE, nullptr);
  device_->Close(fd_);
}

uint8_t PpdevPort::ReadByte(uint16_t address) {
  switch (address - base_) {
    case ParallelRegisters::kDataOffset:
      return ReadRegister(PPRDATA);
    case ParallelRegisters::kStatusOffset:
      return ReadRegister(PPRSTATUS);
    case ParallelRegisters::kControlOffset:
      return ReadRegister(PPRCONTROL);
    default:
      return ParallelRegisters::kFloatingBus;
  }
}

void PpdevPort::WriteByte(uint16_t address, uint8_t value) {
  switch (address - base_) {
    case ParallelRegisters::kDataOffset:
      WriteRegister(PPWDATA, value);
      break;
    case ParallelRegisters::kControlOffset:
      // The kernel turns a set direction bit (value 32) into a switch to input mode, and keeps
      // interrupt enable for itself: only the four line bits are ours to write.
      WriteRegister(PPWCONTROL, value & ParallelRegisters::kControlLineBits);
      break;
    default:
      // The status register is read-only.
      break;
  }
}

uint8_t PpdevPort::ReadRegister(unsigned long request) {
  unsigned char value = ParallelRegisters::kFloatingBus;
  if (device_->Control(fd_, request, &value) != 0) return ParallelRegisters::kFloatingBus;
  return value;
}

void PpdevPort::WriteRegister(unsigned long request, uint8_t value) {
  unsigned char byte = value;
  device_->Control(fd_, request, &byte);
}
