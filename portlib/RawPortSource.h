#pragma once

#include "portlib/PortSource.h"

// Direct port I/O, when the process holds the right to it; knows of no ports by itself.
class RawPortSource : public PortSource {
 public:
  std::vector<uint16_t> PublishedBases() override { return {}; }
  std::unique_ptr<PortBank> Open(uint16_t base, uint16_t span, std::string& whyNot) override;
};
