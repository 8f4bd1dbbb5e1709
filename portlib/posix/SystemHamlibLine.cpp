/*
 * Builds the system's Hamlib PTT line as a HamlibPttLine for the given route.
 */
#include "portlib/HamlibKind.h"
#include "portlib/posix/HamlibPttLine.h"

std::unique_ptr<PttLine> SystemHamlibLine(const RouteSpec& route) {
  return std::make_unique<HamlibPttLine>(route);
}
