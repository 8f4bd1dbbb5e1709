#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "portlib/RouteSpec.h"

// What portio.ini says: the route of each port it names, and the lines it could not
// understand. A port named on a line that cannot be understood, or on two lines, is absent: it
// is never keyed by a guess. So is every port without a route line of its own when a line
// names no port that can be told ("LTP1 = ...", a line without "="): that line may have meant
// any of them, and the parallel port it would fall back to may key a radio not named.
struct PortConfig {
  struct Problem {
    int line = 0;
    std::string reason;
    // The port the line names, when it could be told; that port is left absent.
    std::optional<uint16_t> base;
  };

  // A time a port's line line is given: "LPT1.TransmitLimit = 120" (seconds), once the line
  // has been keyed that long the library drops it; "LPT1.Tail = 300" (milliseconds), the
  // library holds the line that long after the program dropped it. 0 is none, as is a port
  // without the line.
  struct PortTime {
    uint16_t base = 0;
    int line = 0;
    std::chrono::milliseconds time{0};
  };
  using TransmitLimit = PortTime;

  std::vector<RouteSpec> routes;
  std::vector<Problem> problems;
  std::vector<PortTime> transmitLimits;
  std::vector<PortTime> tails;

  // The file's text, whole: no file access, so any bytes can be handed to it.
  static PortConfig Parse(std::string_view text);

  // The route as one line of portio.ini ("0x378=serial:/dev/ttyUSB0:RTS"), written by its
  // kind: parsed, it gives the same route.
  static std::string LineOf(const RouteSpec& route);

  const RouteSpec* RouteOf(uint16_t base) const;
  // The problem that leaves the port absent, if any.
  const Problem* ProblemOf(uint16_t base) const;
  // The first line that names no port that can be told, if any.
  const Problem* PortlessProblem() const;
  const PortTime* TransmitLimitOf(uint16_t base) const;
  const PortTime* TailOf(uint16_t base) const;
  // Every port the file names, good or bad, in the order of the file.
  std::vector<uint16_t> NamedBases() const;
};
