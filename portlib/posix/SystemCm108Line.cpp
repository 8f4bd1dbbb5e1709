/*
 * Builds the system's CM108 PTT line: a Cm108PttLine for the route, driving a new SystemHidDevice.
 */
#include "portlib/Cm108Kind.h"
#include "portlib/Cm108PttLine.h"
#include "portlib/posix/SystemHidDevice.h"

std::unique_ptr<PttLine> SystemCm108Line(const RouteSpec& route) {
  return std::make_unique<Cm108PttLine>(route, std::make_shared<SystemHidDevice>());
}
