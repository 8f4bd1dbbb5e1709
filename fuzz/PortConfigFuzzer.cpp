// portio.ini as the fuzzer makes it. Reading must never crash; every route it gives must be
// within its kind's ranges, each port must have one route or one problem and never both, and
// each route, written back as a line of its own, must read as the same route again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "portlib/PortConfig.h"

namespace {

constexpr uint16_t kHighestBase = 0xFFFD;
constexpr long kSerialSpeeds[] = {300,   600,   1200,  2400,   4800,   9600,   14400,
                                  19200, 38400, 57600, 115200, 230400, 460800, 921600};

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

int LineCount(std::string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

void RequireWithinRanges(const RouteSpec& route) {
  Require(route.base != 0 && route.base <= kHighestBase);
  switch (route.kind) {
    case RouteSpec::Kind::kParallel:
      break;
    case RouteSpec::Kind::kSerial:
    case RouteSpec::Kind::kSimulated:
      Require(!route.device.empty());
      break;
    case RouteSpec::Kind::kCm108:
      Require(!route.device.empty() && route.gpioPin >= 1 && route.gpioPin <= 8);
      break;
    case RouteSpec::Kind::kRigctld:
      Require(!route.device.empty() && route.tcpPort != 0);
      Require(route.device.find_first_of(" \t") == std::string::npos);
      break;
    case RouteSpec::Kind::kHamlib:
      Require(!route.device.empty() && route.model >= 1);
      Require(route.baud == 0 || std::find(std::begin(kSerialSpeeds), std::end(kSerialSpeeds),
                                           route.baud) != std::end(kSerialSpeeds));
      break;
  }
}

// The route in the file's own words, written the one way this fuzzer chooses.
std::string LineOf(const RouteSpec& route) {
  char base[8];
  std::snprintf(base, sizeof base, "0x%X", route.base);
  std::string line = std::string(base) + "=";
  const bool rts = route.pttLine == RouteSpec::ModemLine::kRts;
  switch (route.kind) {
    case RouteSpec::Kind::kParallel:
      return line + "parallel";
    case RouteSpec::Kind::kSerial:
      return line + "serial:" + route.device + ":" + (rts ? "RTS" : "DTR") +
             (route.otherLineHigh ? (rts ? "+DTR" : "+RTS") : "");
    case RouteSpec::Kind::kCm108:
      return line + "cm108:" + route.device + ":" + std::to_string(route.gpioPin);
    case RouteSpec::Kind::kRigctld: {
      // Brackets around a host that would be read otherwise without them (an IPv6 address).
      const bool bracketed = route.device.find(':') != std::string::npos || route.device[0] == '[';
      return line + "rigctld:" + (bracketed ? "[" + route.device + "]" : route.device) + ":" +
             std::to_string(route.tcpPort);
    }
    case RouteSpec::Kind::kHamlib:
      return line + "hamlib:" + std::to_string(route.model) + ":" + route.device +
             (route.baud != 0 ? ":" + std::to_string(route.baud) : "");
    case RouteSpec::Kind::kSimulated:
      return line + "simulated:" + route.device;
  }
  return line;
}

bool SameRoute(const RouteSpec& a, const RouteSpec& b) {
  return a.base == b.base && a.kind == b.kind && a.device == b.device && a.pttLine == b.pttLine &&
         a.otherLineHigh == b.otherLineHigh && a.gpioPin == b.gpioPin && a.tcpPort == b.tcpPort &&
         a.model == b.model && a.baud == b.baud;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PortConfig config = PortConfig::Parse(text);
  const int lines = LineCount(text);

  std::vector<uint16_t> routed;
  int lastLine = 0;
  for (const RouteSpec& route : config.routes) {
    RequireWithinRanges(route);
    Require(route.line > lastLine && route.line <= lines);
    lastLine = route.line;
    Require(config.ProblemOf(route.base) == nullptr);
    Require(std::find(routed.begin(), routed.end(), route.base) == routed.end());
    routed.push_back(route.base);
  }
  for (const PortConfig::Problem& problem : config.problems) {
    Require(problem.line >= 1 && problem.line <= lines && !problem.reason.empty());
  }
  std::vector<uint16_t> named = config.NamedBases();
  for (const uint16_t base : routed) {
    Require(std::find(named.begin(), named.end(), base) != named.end());
  }
  std::sort(named.begin(), named.end());
  Require(std::adjacent_find(named.begin(), named.end()) == named.end());

  for (const RouteSpec& route : config.routes) {
    // Ended as a Windows editor ends lines: the reader takes one CR off, so a device that ends
    // in a CR of its own keeps it, as it did in the fuzzer's file.
    const PortConfig again = PortConfig::Parse(LineOf(route) + "\r\n");
    Require(again.problems.empty() && again.routes.size() == 1);
    Require(SameRoute(again.routes[0], route));
  }
  return 0;
}
