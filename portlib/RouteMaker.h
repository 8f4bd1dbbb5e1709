#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "portlib/PortRoute.h"

// Decides how each port base is reached: the router asks once per base, at its first use.
class RouteMaker {
 public:
  virtual ~RouteMaker() = default;

  // The bases known to be parallel ports, whose three registers share one route.
  virtual std::vector<uint16_t> ParallelBases() = 0;

  // The route for base .. base + span - 1.
  virtual std::unique_ptr<PortRoute> MakeRoute(uint16_t base, uint16_t span) = 0;
};
