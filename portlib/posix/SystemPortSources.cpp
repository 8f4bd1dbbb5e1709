#include <memory>

#include "portlib/PortSource.h"
#include "portlib/RawPortSource.h"
#include "portlib/posix/PpdevPortSource.h"
#include "portlib/posix/SystemPpdevDevice.h"

// The kernel's driver first: it needs no special rights and shares the port fairly.
std::vector<std::unique_ptr<PortSource>> SystemPortSources() {
  std::vector<std::unique_ptr<PortSource>> sources;
  sources.push_back(std::make_unique<PpdevPortSource>("/", std::make_shared<SystemPpdevDevice>()));
  if (auto instructions = SystemRawPortInstructions()) {
    sources.push_back(std::make_unique<RawPortSource>(std::move(instructions)));
  }
  return sources;
}
