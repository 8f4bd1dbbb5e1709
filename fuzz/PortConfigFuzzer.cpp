// portio.ini as the fuzzer makes it. Reading must never crash; every route it gives must be
// within its kind's ranges, each port must have one route or one problem and never both, each
// route, written back by its kind as a line of its own, must read as the same route again, and
// each port has one transmit limit at most, from 0 to a day, and one tail, from 0 to 10 s.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "portlib/HamlibKind.h"
#include "portlib/ParallelKind.h"
#include "portlib/PortConfig.h"
#include "portlib/RigctldKind.h"
#include "portlib/RouteKinds.h"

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

bool OneOfTheKinds(const RouteKind* kind) {
  const auto kinds = RouteKinds();
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The ranges of each setting, whichever kind uses it: a setting a kind does not use keeps its
// default, which is within them too.
void RequireWithinRanges(const RouteSpec& route) {
  Require(route.base != 0 && route.base <= kHighestBase);
  Require(OneOfTheKinds(route.kind));
  Require(route.device.empty() == (route.kind == &kParallelKind));
  Require(route.gpioPin >= 1 && route.gpioPin <= 8);
  Require(route.tcpPort != 0);
  Require(route.model >= 0);
  Require(route.baud == 0 || std::find(std::begin(kSerialSpeeds), std::end(kSerialSpeeds),
                                       route.baud) != std::end(kSerialSpeeds));
  if (route.kind == &kRigctldKind) {
    Require(route.device.find_first_of(" \t") == std::string::npos);
  }
  if (route.kind == &kHamlibKind) Require(route.model >= 1);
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

  std::vector<uint16_t> limited;
  for (const PortConfig::TransmitLimit& limit : config.transmitLimits) {
    Require(limit.line >= 1 && limit.line <= lines);
    Require(limit.time.count() >= 0 && limit.time.count() <= 86400 * 1000);
    Require(std::find(limited.begin(), limited.end(), limit.base) == limited.end());
    limited.push_back(limit.base);
  }
  std::vector<uint16_t> tailed;
  for (const PortConfig::PortTime& tail : config.tails) {
    Require(tail.line >= 1 && tail.line <= lines);
    Require(tail.time.count() >= 0 && tail.time.count() <= 10000);
    Require(std::find(tailed.begin(), tailed.end(), tail.base) == tailed.end());
    tailed.push_back(tail.base);
  }

  for (const RouteSpec& route : config.routes) {
    // Ended as a Windows editor ends lines: the reader takes one CR off, so a device that ends
    // in a CR of its own keeps it, as it did in the fuzzer's file.
    const std::string line = PortConfig::LineOf(route);
    const PortConfig again = PortConfig::Parse(line + "\r\n");
    Require(again.problems.empty() && again.routes.size() == 1);
    Require(SameRoute(again.routes[0], route));
  }
  return 0;
}
