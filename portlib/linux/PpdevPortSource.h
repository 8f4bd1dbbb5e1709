#pragma once

#include <memory>
#include <string>

#include "portlib/PortSource.h"
#include "portlib/linux/ParportFinder.h"
#include "portlib/linux/PpdevDevice.h"

// Parallel ports through Linux ppdev: a base leads to the /dev/parportN the kernel publishes
// with that base. Open needs only read and write permission on the node, not root.
class PpdevPortSource : public PortSource {
 public:
  // root: "/" for the running system, or a folder laid out like it.
  PpdevPortSource(std::string root, std::shared_ptr<PpdevDevice> device);

  std::vector<uint16_t> PublishedBases() override;
  std::unique_ptr<PortBank> Open(uint16_t base, uint16_t span, std::string& whyNot) override;

 private:
  ParportFinder finder_;
  std::shared_ptr<PpdevDevice> device_;
};
