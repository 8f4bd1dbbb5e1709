#include "portlib/SimulatedKind.h"

#include "portlib/PortRoutes.h"
#include "portlib/RouteSpec.h"

namespace {

bool Parse(std::optional<std::string_view> argument, RouteSpec& route, std::string& why) {
  route.device = argument.value_or("");
  if (!route.device.empty()) return true;
  why = "simulated needs a trace file, as in simulated:/tmp/ptt.trace";
  return false;
}

std::string Write(const RouteSpec& route) { return "simulated:" + route.device; }

// Each port says, at its first use, that it is simulated and keys nothing: a trace left set
// in a profile or a launcher must never pass for real keying.
std::unique_ptr<PortRoute> Make(const RouteSpec& route, uint16_t span, PortRoutes& routes) {
  SimulatedPorts& ports = routes.SimulatedPortsTracedTo(route.device);
  const std::string origin = routes.Origin(route);
  const std::string why = (route.line > 0 ? origin + " routes it to the simulated port" : origin) +
                          ", so no transmitter is keyed; " + ports.TraceState();
  routes.Messages().Say(route.base, Diagnostics::Topic::kRoute, why, Severity::kWarning,
                        PortLabel(route.base) + " is simulated, not a real port: " + why);
  return ports.Route(route.base, span, "simulated: " + why);
}

}  // namespace

const RouteKind kSimulatedKind = {
    "simulated",
    "simulated:TRACEFILE",
    "the simulated port, every access traced to TRACEFILE;\n"
    "no transmitter is keyed\n",
    Parse,
    Write,
    Make,
};
