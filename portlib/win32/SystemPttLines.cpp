/*
 * Picks the PTT line for a route on Windows. A serial route gets the system serial device, and a
 * rigctld route goes over TCP. Cm108 and hamlib routes get an unavailable line that carries the
 * reason for the operator.
 */
#include "portlib/SystemPttLines.h"

#include "portlib/RigctldPttLine.h"
#include "portlib/SerialPttLine.h"
#include "portlib/SystemSerialDevice.h"
#include "portlib/UnavailablePttLine.h"

std::unique_ptr<PttLine> SystemPttLine(const RouteSpec& route) {
  switch (route.kind) {
    case RouteSpec::Kind::kSerial:
      return std::make_unique<SerialPttLine>(route, std::make_shared<SystemSerialDevice>());
    case RouteSpec::Kind::kRigctld:
      return std::make_unique<RigctldPttLine>(route);
    case RouteSpec::Kind::kCm108:
      return std::make_unique<UnavailablePttLine>(
          "cm108 " + route.device,
          "the Windows library has no cm108 route (Linux only); key the interface through "
          "rigctld, or its serial port where it has one");
    case RouteSpec::Kind::kHamlib:
      return std::make_unique<UnavailablePttLine>(
          "hamlib model " + std::to_string(route.model) + " on " + route.device,
          "the Windows library has no hamlib route (Linux only); run rigctld for the radio and "
          "route the port to rigctld:localhost");
    case RouteSpec::Kind::kParallel:
    case RouteSpec::Kind::kSimulated:
      break;
  }
  // Parallel and simulated routes get no line here, and neither does any kind outside the switch:
  // the caller receives nullptr.
  return nullptr;
}
