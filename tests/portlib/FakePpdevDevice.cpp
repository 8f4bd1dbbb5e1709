#include "tests/portlib/FakePpdevDevice.h"

#include <cstdio>

// ppdev.h builds its request numbers with the ioctl macros but does not include them.
// clang-format off
#include <sys/ioctl.h>
#include <linux/ppdev.h>
// clang-format on

namespace {

std::string RequestName(unsigned long request) {
  switch (request) {
    case PPCLAIM:
      return "PPCLAIM";
    case PPRELEASE:
      return "PPRELEASE";
    case PPRDATA:
      return "PPRDATA";
    case PPWDATA:
      return "PPWDATA";
    case PPRSTATUS:
      return "PPRSTATUS";
    case PPRCONTROL:
      return "PPRCONTROL";
    case PPWCONTROL:
      return "PPWCONTROL";
    default:
      return "request " + std::to_string(request);
  }
}

bool IsWrite(unsigned long request) { return request == PPWDATA || request == PPWCONTROL; }

}  // namespace

int FakePpdevDevice::Open(const std::string& path) {
  calls.push_back("open " + path);
  const auto error = openErrors.find(path);
  if (error != openErrors.end()) return -error->second;
  ++openCount;
  return nextFd_++;
}

int FakePpdevDevice::Control(int fd, unsigned long request, void* argument) {
  std::string call = RequestName(request) + " fd " + std::to_string(fd);
  if (IsWrite(request)) {
    char value[8];
    std::snprintf(value, sizeof value, " 0x%02X", *static_cast<unsigned char*>(argument));
    call += value;
  }
  calls.push_back(call);
  if (request == PPCLAIM) return claimError;
  const auto value = registers.find(request);
  if (value != registers.end()) *static_cast<unsigned char*>(argument) = value->second;
  return 0;
}

void FakePpdevDevice::Close(int fd) {
  calls.push_back("close fd " + std::to_string(fd));
  --openCount;
}
