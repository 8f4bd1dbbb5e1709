#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "portlib/PortBank.h"
#include "portlib/linux/PpdevDevice.h"

// One parallel port through ppdev, claimed from opening to destruction so that no other driver
// (lp, a second keyer) drives its lines meanwhile. Base + 0, + 1 and + 2 go to the data,
// status and control registers through ppdev's register ioctls; any other address floats.
// A failing ioctl reads as 0xFF and drops the write, as a vanished port would.
class PpdevPort : public PortBank {
 public:
  // Opens the node and claims the port, or gives null with the reason in whyNot.
  static std::unique_ptr<PpdevPort> Claim(std::shared_ptr<PpdevDevice> device,
                                          const std::string& path, uint16_t base,
                                          std::string& whyNot);
  ~PpdevPort() override;
  PpdevPort(const PpdevPort&) = delete;
  PpdevPort& operator=(const PpdevPort&) = delete;

  uint8_t ReadByte(uint16_t address) override;
  void WriteByte(uint16_t address, uint8_t value) override;

 private:
  PpdevPort(std::shared_ptr<PpdevDevice> device, int fd, uint16_t base)
      : device_(std::move(device)), fd_(fd), base_(base) {}

  uint8_t ReadRegister(unsigned long request);
  void WriteRegister(unsigned long request, uint8_t value);

  std::shared_ptr<PpdevDevice> device_;
  int fd_;
  uint16_t base_;
};
