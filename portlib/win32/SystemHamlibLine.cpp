#include "portlib/HamlibKind.h"
#include "portlib/UnavailablePttLine.h"

// Debian has no hamlib for mingw-w64: a radio on Windows is keyed through rigctld.
std::unique_ptr<PttLine> SystemHamlibLine(const RouteSpec& route) {
  return std::make_unique<UnavailablePttLine>(
      "hamlib model " + std::to_string(route.model) + " on " + route.device,
      "the Windows library has no hamlib route (Linux only); run rigctld for the radio and "
      "route the port to rigctld:localhost");
}
