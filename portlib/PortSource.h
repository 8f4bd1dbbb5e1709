#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "portlib/PortBank.h"

// One way of reaching real ports (a kernel driver, direct I/O). The router asks each way in
// turn for a base and keeps the first bank it gets.
class PortSource {
 public:
  virtual ~PortSource() = default;

  // Bases of the parallel ports this way knows the machine to have.
  virtual std::vector<uint16_t> PublishedBases() = 0;

  // The registers base .. base + span - 1, or null with the reason in whyNot.
  virtual std::unique_ptr<PortBank> Open(uint16_t base, uint16_t span, std::string& whyNot) = 0;
};

// The ways this system has, best first.
std::vector<std::unique_ptr<PortSource>> SystemPortSources();
