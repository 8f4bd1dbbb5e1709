#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "portlib/DevicePort.h"
#include "portlib/ParallelRegisters.h"
#include "portlib/posix/PpdevDevice.h"

// One parallel port through ppdev, claimed from its making to its release so that no other
// driver (lp, a second keyer) drives its lines meanwhile. Base + 0, + 1 and + 2 go to the data,
// status and control registers through ppdev's register ioctls; any other address floats.
class PpdevPort : public DevicePort {
 public:
  // Takes over fd, the node at path with the port already claimed.
  PpdevPort(std::shared_ptr<PpdevDevice> device, int fd, std::string path, uint16_t base)
      : device_(std::move(device)), fd_(fd), path_(std::move(path)), base_(base) {}
  // Releases and closes the node when Release has not.
  ~PpdevPort() override;
  PpdevPort(const PpdevPort&) = delete;
  PpdevPort& operator=(const PpdevPort&) = delete;

  std::string Way() const override { return "ppdev " + path_; }
  bool Read(uint16_t address, uint8_t& value, std::string& why) override;
  bool Write(uint16_t address, uint8_t value, std::string& why) override;
  bool Release(std::string& why) override;
  FatalDrop DropOnDeath() const override;

 private:
  bool Control(unsigned long request, uint8_t& byte, std::string& why);

  std::shared_ptr<PpdevDevice> device_;
  int fd_;
  std::string path_;
  uint16_t base_;
  bool released_ = false;
  // The four line bits as last read or written, for a drop that keeps the other three pins.
  uint8_t lines_ = ParallelRegisters::kIdleControl & ParallelRegisters::kControlLineBits;
};
