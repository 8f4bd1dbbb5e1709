#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "portlib/Diagnostics.h"
#include "portlib/PortConfig.h"
#include "portlib/PortSource.h"
#include "portlib/PttLine.h"
#include "portlib/RetryPolicy.h"
#include "portlib/RouteMaker.h"
#include "portlib/SimulatedPorts.h"

// How the library reaches every port: the route portio.ini names for a port, made by its kind
// at the port's first use, and for every other port the real parallel port (or, when the
// environment asks for it, the simulated one). A port named on a line that could not be
// understood is absent, saying where and why; so is every port when the file cannot be read,
// since any of them may be routed by it, and every port without a route line of its own when a
// line names no port that can be told.
//
// The kinds' makers build their routes from what this holds: the system's ways to real ports,
// the PTT line sources, the simulated ports by trace file, the diagnostics and the retry policy.
// All of it outlives the routes, since the router destroys them first.
class PortRoutes : public RouteMaker {
 public:
  using LineMaker = std::function<std::unique_ptr<PttLine>(const RouteSpec&)>;

  // realPorts: the system's ways to real parallel ports, best first.
  PortRoutes(Diagnostics& diagnostics, RetryPolicy retry,
             std::vector<std::unique_ptr<PortSource>> realPorts = {});

  // The routes of portio.ini; file: how messages name it.
  void Name(PortConfig config, std::string file);
  // Every port the file does not name is simulated, traced to the file; reason: what chose
  // it, for the messages ("TALMONA_PORTIO_TRACE is set").
  void SimulateTheRest(std::string reason, std::string tracePath);
  // Every port is absent, for the reason given.
  void RefuseEveryPort(std::string why);
  // The PTT lines are made by the caller rather than over the system's devices (tests).
  void MakeLinesWith(LineMaker makeLine) { makeLine_ = std::move(makeLine); }
  using LineWrapper = std::function<std::unique_ptr<PttLine>(std::unique_ptr<PttLine>)>;
  // Every PTT line, once made, is handed to wrap, which may put a line of its own in front.
  void WrapLinesWith(LineWrapper wrap) { wrap_ = std::move(wrap); }

  // The ports the file names first: their three registers share a route, wherever they are.
  std::vector<uint16_t> ParallelBases() override;
  std::unique_ptr<PortRoute> MakeRoute(uint16_t base, uint16_t span) override;

  // For the kinds' makers.
  std::unique_ptr<PortRoute> RealPortRoute(uint16_t base, uint16_t span);
  // A port whose PTT bit goes to a line that systemLine makes for the route.
  std::unique_ptr<PortRoute> LineRoute(const RouteSpec& route, uint16_t span,
                                       std::unique_ptr<PttLine> (*systemLine)(const RouteSpec&));
  SimulatedPorts& SimulatedPortsTracedTo(const std::string& tracePath);
  // Why the route was taken, for messages: "portio.ini line 3", or the reason that chose the
  // route of every port the file does not name.
  std::string Origin(const RouteSpec& route) const;
  Diagnostics& Messages() { return diagnostics_; }

 private:
  std::unique_ptr<PortRoute> AbsentRoute(uint16_t base, uint16_t span, const std::string& why);
  std::string Where(int line) const;

  Diagnostics& diagnostics_;
  RetryPolicy retry_;
  std::vector<std::unique_ptr<PortSource>> realPorts_;
  PortConfig config_;
  std::string file_;
  RouteSpec rest_;
  std::string restReason_;
  std::optional<std::string> refused_;
  LineMaker makeLine_;
  LineWrapper wrap_;
  // The sources of the routes made here: PTT lines, and the refusals of absent ports.
  std::vector<std::unique_ptr<PortSource>> ownSources_;
  std::map<std::string, std::unique_ptr<SimulatedPorts>> simulated_;
};
