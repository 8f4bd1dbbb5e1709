#pragma once

#include <memory>
#include <vector>

#include "portlib/Diagnostics.h"
#include "portlib/PortSource.h"
#include "portlib/RetryPolicy.h"
#include "portlib/RouteMaker.h"

// Every base reached through the system's real ports: one device route per base over the same
// sources, best first.
class DeviceRoutes : public RouteMaker {
 public:
  DeviceRoutes(std::vector<std::unique_ptr<PortSource>> sources, Diagnostics& diagnostics,
               RetryPolicy retry);

  // The bases the sources publish, then the classic ones: a card at a classic base is in both.
  std::vector<uint16_t> ParallelBases() override;
  std::unique_ptr<PortRoute> MakeRoute(uint16_t base, uint16_t span) override;

 private:
  std::vector<std::unique_ptr<PortSource>> sources_;
  Diagnostics& diagnostics_;
  RetryPolicy retry_;
};
