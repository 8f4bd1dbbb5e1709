#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "portlib/linux/PpdevDevice.h"

// Stands in for ppdev: opens succeed unless told otherwise, reads of a register request give
// registers[request], and every call is logged by the request's name ("PPWCONTROL 0x0F").
class FakePpdevDevice : public PpdevDevice {
 public:
  int Open(const std::string& path) override;
  int Control(int fd, unsigned long request, void* argument) override;
  void Close(int fd) override;

  std::map<std::string, int> openErrors;  // path -> errno
  int claimError = 0;
  std::map<unsigned long, uint8_t> registers;

  std::vector<std::string> calls;
  int openCount = 0;

 private:
  int nextFd_ = 10;
};
