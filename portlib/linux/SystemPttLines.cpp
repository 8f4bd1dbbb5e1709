/*
 * Builds the PTT line for a route on Linux, giving each kind of line its system device.
 */
#include "portlib/SystemPttLines.h"

#include "portlib/Cm108PttLine.h"
#include "portlib/RigctldPttLine.h"
#include "portlib/SerialPttLine.h"
#include "portlib/SystemSerialDevice.h"
#include "portlib/linux/HamlibPttLine.h"
#include "portlib/linux/SystemHidDevice.h"

// Parallel and simulated routes, and any kind not listed here, get null because this function
// builds no line for them.
std::unique_ptr<PttLine> SystemPttLine(const RouteSpec& route) {
  switch (route.kind) {
    case RouteSpec::Kind::kSerial:
      return std::make_unique<SerialPttLine>(route, std::make_shared<SystemSerialDevice>());
    case RouteSpec::Kind::kCm108:
      return std::make_unique<Cm108PttLine>(route, std::make_shared<SystemHidDevice>());
    case RouteSpec::Kind::kRigctld:
      return std::make_unique<RigctldPttLine>(route);
    case RouteSpec::Kind::kHamlib:
      return std::make_unique<HamlibPttLine>(route);
    case RouteSpec::Kind::kParallel:
    case RouteSpec::Kind::kSimulated:
      break;
  }
  return nullptr;
}
