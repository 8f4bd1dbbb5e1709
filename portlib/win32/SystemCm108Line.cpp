#include "portlib/Cm108Kind.h"
#include "portlib/UnavailablePttLine.h"

// Windows has no hidraw; its HID API is not wrapped here.
std::unique_ptr<PttLine> SystemCm108Line(const RouteSpec& route) {
  return std::make_unique<UnavailablePttLine>(
      "cm108 " + route.device,
      "the Windows library has no cm108 route (Linux only); key the interface through "
      "rigctld, or its serial port where it has one");
}
