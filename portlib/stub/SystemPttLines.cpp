#include "portlib/SystemPttLines.h"

#include "portlib/RigctldPttLine.h"
#include "portlib/UnavailablePttLine.h"

// This system gets the network route alone: its devices are not known to the library.
std::unique_ptr<PttLine> SystemPttLine(const RouteSpec& route) {
  if (route.kind == RouteSpec::Kind::kRigctld) return std::make_unique<RigctldPttLine>(route);
  return std::make_unique<UnavailablePttLine>(route.device,
                                              "this system's library has only the rigctld route");
}
