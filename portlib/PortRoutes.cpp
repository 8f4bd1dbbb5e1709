/*
 * Decides, at a port's first use, which route the router gets for its base, and owns what those
 * routes point into. MakeRoute tries in turn a refusal of every port, a problem on the port's own
 * line, the port's own route line, a line that names no port, and last the route shared by the
 * rest. Routes get raw pointers to the sources kept here, so this object must outlive them.
 */
#include "portlib/PortRoutes.h"

#include <algorithm>

#include "portlib/DeviceRoute.h"
#include "portlib/ParallelRegisters.h"
#include "portlib/PttLineSource.h"
#include "portlib/SimulatedKind.h"

namespace {

// A port that no way reaches, for the reason given.
class RefusingSource : public PortSource {
 public:
  explicit RefusingSource(std::string why) : why_(std::move(why)) {}

  // A refusing source publishes no bases, so it never adds to ParallelBases.
  std::vector<uint16_t> PublishedBases() override { return {}; }
  PortOpening Open(uint16_t, uint16_t) override { return PortOpening::Declined(why_); }

 private:
  std::string why_;
};

}  // namespace

PortRoutes::PortRoutes(Diagnostics& diagnostics, RetryPolicy retry,
                       std::vector<std::unique_ptr<PortSource>> realPorts)
    : diagnostics_(diagnostics), retry_(std::move(retry)), realPorts_(std::move(realPorts)) {}

void PortRoutes::Name(PortConfig config, std::string file) {
  config_ = std::move(config);
  file_ = std::move(file);
}

void PortRoutes::SimulateTheRest(std::string reason, std::string tracePath) {
  rest_.kind = &kSimulatedKind;
  rest_.device = std::move(tracePath);
  restReason_ = std::move(reason);
}

void PortRoutes::RefuseEveryPort(std::string why) { refused_ = std::move(why); }

std::vector<uint16_t> PortRoutes::ParallelBases() {
  std::vector<uint16_t> bases = config_.NamedBases();
  std::vector<uint16_t> found;
  for (const auto& source : realPorts_) {
    for (const uint16_t base : source->PublishedBases()) found.push_back(base);
  }
  found.insert(found.end(), ParallelRegisters::kClassicBases.begin(),
               ParallelRegisters::kClassicBases.end());
  // Named bases stay first and duplicates are skipped; the router's FindBase takes the first base
  // covering an address, so a named base wins over an overlapping published or classic one.
  for (const uint16_t base : found) {
    if (std::find(bases.begin(), bases.end(), base) == bases.end()) bases.push_back(base);
  }
  return bases;
}

std::unique_ptr<PortRoute> PortRoutes::MakeRoute(uint16_t base, uint16_t span) {
  // A refusal of every port outranks anything the file says.
  if (refused_) return AbsentRoute(base, span, *refused_);
  if (const PortConfig::Problem* problem = config_.ProblemOf(base)) {
    return AbsentRoute(base, span, Where(problem->line) + ": " + problem->reason);
  }
  // The kind's maker is given this object, so it can call RealPortRoute, LineRoute or
  // SimulatedPortsTracedTo.
  if (const RouteSpec* route = config_.RouteOf(base)) return route->kind->make(*route, span, *this);
  // A line that names no port could have meant any port without a line of its own, so each such
  // port is absent.
  if (const PortConfig::Problem* problem = config_.PortlessProblem()) {
    return AbsentRoute(
        base, span,
        Where(problem->line) + ": " + problem->reason +
            "; the line may have meant this port, which has no route line of its own");
  }
  // The shared route is copied so that each port gets its own base.
  RouteSpec route = rest_;
  route.base = base;
  return route.kind->make(route, span, *this);
}

std::unique_ptr<PortRoute> PortRoutes::RealPortRoute(uint16_t base, uint16_t span) {
  std::vector<PortSource*> sources;
  for (const auto& source : realPorts_) sources.push_back(source.get());
  return std::make_unique<DeviceRoute>(base, span, std::move(sources), diagnostics_, retry_);
}

std::unique_ptr<PortRoute> PortRoutes::LineRoute(
    const RouteSpec& route, uint16_t span,
    std::unique_ptr<PttLine> (*systemLine)(const RouteSpec&)) {
  // A maker set through MakeLinesWith replaces systemLine for every line route.
  LineMaker makeLine = makeLine_ ? makeLine_ : LineMaker(systemLine);
  ownSources_.push_back(
      std::make_unique<PttLineSource>([makeLine = std::move(makeLine), wrap = wrap_, route] {
        std::unique_ptr<PttLine> line = makeLine(route);
        return wrap ? wrap(std::move(line)) : std::move(line);
      }));
  return std::make_unique<DeviceRoute>(route.base, span,
                                       std::vector<PortSource*>{ownSources_.back().get()},
                                       diagnostics_, retry_, DeviceRoute::Unreached::kIdlePort);
}

SimulatedPorts& PortRoutes::SimulatedPortsTracedTo(const std::string& tracePath) {
  // One simulated set per trace path, made on first request and shared by every route traced to
  // that file.
  std::unique_ptr<SimulatedPorts>& ports = simulated_[tracePath];
  if (!ports) ports = std::make_unique<SimulatedPorts>(tracePath);
  return *ports;
}

std::string PortRoutes::Origin(const RouteSpec& route) const {
  // A route from a file line has a line number above zero; otherwise the reason given to
  // SimulateTheRest.
  return route.line > 0 ? Where(route.line) : restReason_;
}

std::unique_ptr<PortRoute> PortRoutes::AbsentRoute(uint16_t base, uint16_t span,
                                                   const std::string& why) {
  ownSources_.push_back(std::make_unique<RefusingSource>(why));
  return std::make_unique<DeviceRoute>(
      base, span, std::vector<PortSource*>{ownSources_.back().get()}, diagnostics_, retry_);
}

std::string PortRoutes::Where(int line) const { return file_ + " line " + std::to_string(line); }
