/*
 * Reads and writes the serial route's words and makes its route through PortRoutes::LineRoute,
 * with a SerialPttLine on the system's serial device; the three are bound together in the
 * kSerialKind row.
 */
#include "portlib/SerialKind.h"

#include "portlib/ConfigText.h"
#include "portlib/PortRoutes.h"
#include "portlib/RouteSpec.h"
#include "portlib/SerialPttLine.h"
#include "portlib/SystemSerialDevice.h"

namespace {

using ConfigText::Quoted;
using ConfigText::Upper;

// DEVICE:LINE, the device's path perhaps holding colons of its own (/dev/serial/by-path/...).
bool Parse(std::optional<std::string_view> argument, RouteSpec& route, std::string& why) {
  const std::string_view rest = argument.value_or("");
  // The last colon splits the device from the line, so "serial:a:b:RTS" keeps the device "a:b"
  // whole; a colon at 0 would leave the device empty.
  const size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos || colon == 0) {
    why = "serial needs a device and a line, as in serial:/dev/ttyUSB0:RTS";
    return false;
  }
  route.device = rest.substr(0, colon);
  const std::string lines = Upper(rest.substr(colon + 1));
  if (lines == "RTS" || lines == "RTS+DTR") {
    route.pttLine = RouteSpec::ModemLine::kRts;
  } else if (lines == "DTR" || lines == "DTR+RTS") {
    route.pttLine = RouteSpec::ModemLine::kDtr;
  } else {
    why = "the serial line " + Quoted(rest.substr(colon + 1)) +
          " is none of RTS, DTR, RTS+DTR and DTR+RTS";
    return false;
  }
  // Only the four accepted spellings reach this line: a single line has 3 letters and a pair has
  // 7, so a pair means the other line is held high.
  route.otherLineHigh = lines.size() > 3;
  return true;
}

std::string Write(const RouteSpec& route) {
  const bool rts = route.pttLine == RouteSpec::ModemLine::kRts;
  // Gives the same words Parse takes: DTR with otherLineHigh becomes "serial:DEVICE:DTR+RTS".
  return "serial:" + route.device + ":" + (rts ? "RTS" : "DTR") +
         (route.otherLineHigh ? (rts ? "+DTR" : "+RTS") : "");
}

std::unique_ptr<PttLine> SystemLine(const RouteSpec& route) {
  return std::make_unique<SerialPttLine>(route, std::make_shared<SystemSerialDevice>());
}

std::unique_ptr<PortRoute> Make(const RouteSpec& route, uint16_t span, PortRoutes& routes) {
  return routes.LineRoute(route, span, SystemLine);
}

}  // namespace

const RouteKind kSerialKind = {
    "serial",
    "serial:DEVICE:LINE",
    "a serial device's modem line: LINE RTS or DTR keys,\n"
    "the other held low; RTS+DTR or DTR+RTS holds it high\n",
    Parse,
    Write,
    Make,
};
