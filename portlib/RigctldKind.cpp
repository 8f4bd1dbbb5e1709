/*
 * Reads and writes the rigctld route's words and makes its route: Parse puts the host into a
 * RouteSpec's device and, when a port is given, sets its tcpPort, Write turns the route back into
 * words, and Make hands PortRoutes::LineRoute a maker of RigctldPttLine. The three are bound
 * together, with the kind's name, syntax and help, in the kRigctldKind row.
 */
#include "portlib/RigctldKind.h"

#include "portlib/ConfigText.h"
#include "portlib/PortRoutes.h"
#include "portlib/RigctldPttLine.h"
#include "portlib/RouteSpec.h"

namespace {

constexpr std::string_view kBracketsWanted =
    "an IPv6 address goes in brackets, as in rigctld:[::1]:4532";

bool ParseTcpPort(std::string_view text, RouteSpec& route, std::string& why) {
  long port = 0;
  // The range check keeps the cast below lossless: 0 and anything above 65535 are refused rather
  // than wrapped.
  if (!ConfigText::Decimal(text, port) || port < 1 || port > 65535) {
    why = "the TCP port " + ConfigText::Quoted(text) + " is not a number from 1 to 65535";
    return false;
  }
  route.tcpPort = static_cast<uint16_t>(port);
  return true;
}

// HOST, HOST:PORT, [IPv6] or [IPv6]:PORT.
bool Parse(std::optional<std::string_view> argument, RouteSpec& route, std::string& why) {
  const std::string_view rest = argument.value_or("");
  std::string_view host = rest;
  std::string_view port;
  bool hasPort = false;
  if (!rest.empty() && rest[0] == '[') {
    const size_t close = rest.find(']');
    // After the closing bracket only the end or a colon may follow: "[::1]" and "[::1]:4532" pass,
    // "[::1]x" is refused.
    if (close == std::string_view::npos || (close + 1 < rest.size() && rest[close + 1] != ':')) {
      why = kBracketsWanted;
      return false;
    }
    host = rest.substr(1, close - 1);
    hasPort = close + 1 < rest.size();
    if (hasPort) port = rest.substr(close + 2);
  } else if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
    // A second colon means an unbracketed IPv6 address such as "::1", whose port could not be told
    // from the address itself.
    if (rest.find(':', colon + 1) != std::string_view::npos) {
      why = kBracketsWanted;
      return false;
    }
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    hasPort = true;
  }
  if (host.empty() || host.find_first_of(ConfigText::kBlanks) != std::string_view::npos) {
    why = "rigctld needs a host, as in rigctld:localhost or rigctld:localhost:4532";
    return false;
  }
  route.device = host;
  // With no port given, tcpPort keeps whatever the route already holds.
  return !hasPort || ParseTcpPort(port, route, why);
}

std::string Write(const RouteSpec& route) {
  // Brackets around a host that would be read otherwise without them (an IPv6 address).
  const bool bracketed = route.device.find(':') != std::string::npos || route.device[0] == '[';
  return "rigctld:" + (bracketed ? "[" + route.device + "]" : route.device) + ":" +
         std::to_string(route.tcpPort);
}

std::unique_ptr<PttLine> SystemLine(const RouteSpec& route) {
  return std::make_unique<RigctldPttLine>(route);
}

std::unique_ptr<PortRoute> Make(const RouteSpec& route, uint16_t span, PortRoutes& routes) {
  return routes.LineRoute(route, span, SystemLine);
}

}  // namespace

const RouteKind kRigctldKind = {
    "rigctld",
    "rigctld:HOST[:PORT]",
    "a running rigctld, on its own port 4532 unless PORT\n"
    "says otherwise; an IPv6 address in brackets: [::1]\n",
    Parse,
    Write,
    Make,
};
