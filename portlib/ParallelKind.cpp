/*
 * Route kind of the real parallel port: Parse accepts only the bare name, Write gives it back, and
 * Make asks PortRoutes for the real port at the route's base.
 */
#include "portlib/ParallelKind.h"

#include "portlib/PortRoutes.h"
#include "portlib/RouteSpec.h"

namespace {

bool Parse(std::optional<std::string_view> argument, RouteSpec&, std::string& why) {
  if (!argument) return true;
  why = "parallel takes nothing after it";
  return false;
}

std::string Write(const RouteSpec&) { return "parallel"; }

std::unique_ptr<PortRoute> Make(const RouteSpec& route, uint16_t span, PortRoutes& routes) {
  return routes.RealPortRoute(route.base, span);
}

}  // namespace

const RouteKind kParallelKind = {
    "parallel", "parallel", "the real parallel port (what a port not named gets)\n",
    Parse,      Write,      Make,
};
