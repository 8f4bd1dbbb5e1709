#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "portlib/Diagnostics.h"
#include "portlib/PortConfig.h"
#include "portlib/PortSource.h"
#include "portlib/PttLine.h"
#include "portlib/RetryPolicy.h"
#include "portlib/RouteMaker.h"

// The routes portio.ini names, port by port, over the real parallel ports for every port it
// does not name. A port routed to a PTT line is a device route over that line alone, which
// reads as an idle port with PTT off while its device cannot be reached; a port named on a
// line that could not be understood is absent, saying where and why.
class ConfiguredRoutes : public RouteMaker {
 public:
  using LineMaker = std::function<std::unique_ptr<PttLine>(const RouteSpec&)>;

  // file: how messages name portio.ini.
  ConfiguredRoutes(PortConfig config, std::string file, std::unique_ptr<RouteMaker> parallel,
                   LineMaker makeLine, Diagnostics& diagnostics, RetryPolicy retry);

  // The ports the file names first: their three registers share a route, wherever they are.
  std::vector<uint16_t> ParallelBases() override;
  std::unique_ptr<PortRoute> MakeRoute(uint16_t base, uint16_t span) override;

 private:
  std::unique_ptr<PortRoute> DeviceRouteOver(std::unique_ptr<PortSource> source, uint16_t base,
                                             uint16_t span, bool pttOnly);
  std::unique_ptr<PortRoute> SimulatedRoute(const RouteSpec& route, uint16_t span);
  std::string Where(int line) const;

  PortConfig config_;
  std::string file_;
  std::unique_ptr<RouteMaker> parallel_;
  LineMaker makeLine_;
  Diagnostics& diagnostics_;
  RetryPolicy retry_;
  // What the routes made here use; destroyed after them, since the router goes first.
  std::vector<std::unique_ptr<PortSource>> sources_;
  std::vector<std::unique_ptr<RouteMaker>> simulations_;
};
