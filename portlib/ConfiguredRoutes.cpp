/*
 * Picks each port's route from portio.ini. A port the file names on a line it could not understand
 * gets a device route over a source that always declines, quoting where and why. An unnamed or
 * parallel-routed port goes to the parallel maker. A simulated port gets its own SimulatedRoutes.
 * Any other port becomes a PTT-only device route over a line made on demand. The sources and
 * simulations are owned here, because the routes hold raw pointers into them.
 */
#include "portlib/ConfiguredRoutes.h"

#include <algorithm>

#include "portlib/DeviceRoute.h"
#include "portlib/PttLineSource.h"
#include "portlib/SimulatedRoutes.h"

namespace {

// A port that portio.ini leaves absent: no way reaches it, for the reason the file gave.
class RefusingSource : public PortSource {
 public:
  explicit RefusingSource(std::string why) : why_(std::move(why)) {}

  std::vector<uint16_t> PublishedBases() override { return {}; }
  PortOpening Open(uint16_t, uint16_t) override { return PortOpening::Declined(why_); }

 private:
  std::string why_;
};

}  // namespace

ConfiguredRoutes::ConfiguredRoutes(PortConfig config, std::string file,
                                   std::unique_ptr<RouteMaker> parallel, LineMaker makeLine,
                                   Diagnostics& diagnostics, RetryPolicy retry)
    : config_(std::move(config)),
      file_(std::move(file)),
      parallel_(std::move(parallel)),
      makeLine_(std::move(makeLine)),
      diagnostics_(diagnostics),
      retry_(std::move(retry)) {}

// The file's bases come first, then the parallel maker's bases not already listed. For example,
// named {0x278} and parallel {0x378, 0x278} give {0x278, 0x378}.
std::vector<uint16_t> ConfiguredRoutes::ParallelBases() {
  std::vector<uint16_t> bases = config_.NamedBases();
  for (const uint16_t base : parallel_->ParallelBases()) {
    if (std::find(bases.begin(), bases.end(), base) == bases.end()) bases.push_back(base);
  }
  return bases;
}

std::unique_ptr<PortRoute> ConfiguredRoutes::MakeRoute(uint16_t base, uint16_t span) {
  // A problem is checked before any route, so it overrides whatever else names the same base.
  if (const PortConfig::Problem* problem = config_.ProblemOf(base)) {
    return DeviceRouteOver(
        std::make_unique<RefusingSource>(Where(problem->line) + ": " + problem->reason), base, span,
        false);
  }
  const RouteSpec* route = config_.RouteOf(base);
  if (route == nullptr || route->kind == RouteSpec::Kind::kParallel) {
    return parallel_->MakeRoute(base, span);
  }
  if (route->kind == RouteSpec::Kind::kSimulated) return SimulatedRoute(*route, span);
  // Captures a copy of the RouteSpec and this, so the line is made only when the source opens it.
  // This object must outlive the route.
  return DeviceRouteOver(
      std::make_unique<PttLineSource>([this, routed = *route] { return makeLine_(routed); }), base,
      span, true);
}

std::unique_ptr<PortRoute> ConfiguredRoutes::DeviceRouteOver(std::unique_ptr<PortSource> source,
                                                             uint16_t base, uint16_t span,
                                                             bool pttOnly) {
  // The route gets a raw pointer; ownership stays in sources_.
  sources_.push_back(std::move(source));
  return std::make_unique<DeviceRoute>(
      base, span, std::vector<PortSource*>{sources_.back().get()}, diagnostics_, retry_,
      pttOnly ? DeviceRoute::Unreached::kIdlePort : DeviceRoute::Unreached::kFloatingBus);
}

std::unique_ptr<PortRoute> ConfiguredRoutes::SimulatedRoute(const RouteSpec& route, uint16_t span) {
  simulations_.push_back(std::make_unique<SimulatedRoutes>(
      Where(route.line) + " routes it to the simulated port", route.device, diagnostics_,
      std::vector<uint16_t>{route.base}));
  // Each simulated port gets its own SimulatedRoutes, which covers only that one base.
  return simulations_.back()->MakeRoute(route.base, span);
}

std::string ConfiguredRoutes::Where(int line) const {
  return file_ + " line " + std::to_string(line);
}
