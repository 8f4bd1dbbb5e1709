#pragma once

#include <memory>

#include "portlib/PortSource.h"
#include "portlib/RawPortInstructions.h"

// Direct port I/O, when the process holds the right to it; knows of no ports by itself.
class RawPortSource : public PortSource {
 public:
  explicit RawPortSource(std::shared_ptr<RawPortInstructions> instructions)
      : instructions_(std::move(instructions)) {}

  std::vector<uint16_t> PublishedBases() override { return {}; }
  PortOpening Open(uint16_t base, uint16_t span) override;

 private:
  std::shared_ptr<RawPortInstructions> instructions_;
};
