/*
 * Parses portio.ini text line by line into routes, per-port times and problems; each problem keeps
 * its line number and, when the port could be told, its base. Parse numbers lines from 1, skips
 * blank and '#' lines, and hands each other line to ParseLine, which reads the port and then
 * either a dotted setting (ParseSetting) or a route (ParseRoute, which leaves the argument to the
 * route kind's own parser). At the end every route whose base has any problem is removed. The
 * lookup methods each return the first match, or null.
 */
#include "portlib/PortConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/PortAddress.h"
#include "portlib/ConfigText.h"
#include "portlib/RouteKinds.h"

namespace {

using ConfigText::Quoted;
using ConfigText::Trim;
using ConfigText::Upper;

// What Windows editors put before the first line of a UTF-8 file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The highest base whose three registers fit below 0x10000.
constexpr unsigned kHighestBase = 0xFFFD;

// LPT1 to LPT3 in any case, or a base in hexadecimal: "0x378".
bool ParsePort(std::string_view text, uint16_t& base, std::string& why) {
  // Names are matched in any case before hexadecimal is tried.
  for (const LptPort& port : kLptPorts) {
    if (Upper(text) == port.name) {
      base = port.base;
      return true;
    }
  }
  // Set before the hex checks so every later false return carries a reason; only the range check
  // replaces it.
  why = Quoted(text) + " is no port: LPT1, LPT2, LPT3 or a base in hexadecimal such as 0x378";
  // "0x" and one to four digits: three to six characters, so value cannot overflow.
  if (text.size() < 3 || text.size() > 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    return false;
  }
  unsigned value = 0;
  for (const char c : text.substr(2)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // "0x3bc": 3, then 3*16+11 = 59, then 59*16+12 = 956, which is 0x3BC.
    value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : std::tolower(c) - 'a' + 10);
  }
  // Rejects 0, and 0xFFFE and 0xFFFF, whose registers would run past 0xFFFF.
  if (value == 0 || value > kHighestBase) {
    why = "the base " + std::string(text) + " is outside 0x1 to 0xFFFD";
    return false;
  }
  base = static_cast<uint16_t>(value);
  return true;
}

// KIND or KIND:ARGUMENT, the argument read by its kind.
bool ParseRoute(std::string_view text, RouteSpec& route, std::string& why) {
  // Without a colon the whole text is the kind's name and the kind gets no argument; "parallel:"
  // hands it an empty one instead, which ParallelKind refuses.
  const size_t colon = text.find(':');
  const RouteKind* kind = FindRouteKind(text.substr(0, colon));
  if (kind == nullptr) {
    why = Quoted(text) + " is no route: " + RouteSyntaxes();
    return false;
  }
  route.kind = kind;
  return kind->parse(colon == std::string_view::npos
                         ? std::nullopt
                         : std::optional<std::string_view>(text.substr(colon + 1)),
                     route, why);
}

// The longest transmit limit: a day, which no message reaches.
constexpr unsigned kLongestLimitSeconds = 86400;

// Seconds, whole or with up to three decimals: "120", "0.5".
bool ParseSeconds(std::string_view text, std::chrono::milliseconds& time) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
  };
  // One to five whole digits and at most three decimals; a point must have a digit after it, and
  // ".5" fails because the whole part is empty.
  if (whole.empty() || whole.size() > 5 || !digits(whole) || fraction.size() > 3 ||
      !digits(fraction) || (point != std::string_view::npos && fraction.empty())) {
    return false;
  }
  unsigned milliseconds = 0;
  for (const char c : whole) milliseconds = milliseconds * 10 + static_cast<unsigned>(c - '0');
  // Checked before the multiplication by 1000, so five digits can never overflow.
  if (milliseconds > kLongestLimitSeconds) return false;
  milliseconds *= 1000;
  // Each decimal is worth a tenth of the one before: "1.25" gives 1000 + 2*100 + 5*10 = 1250 ms.
  unsigned scale = 100;
  for (const char c : fraction) {
    milliseconds += static_cast<unsigned>(c - '0') * scale;
    scale /= 10;
  }
  time = std::chrono::milliseconds(milliseconds);
  return true;
}

// The longest tail: ten seconds, far beyond any radio's audio buffer.
constexpr unsigned kLongestTailMs = 10000;

bool ParseMilliseconds(std::string_view text, std::chrono::milliseconds& time) {
  // At most five digits, so the sum stays below 100000 before the range check.
  if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
      })) {
    return false;
  }
  unsigned milliseconds = 0;
  for (const char c : text) milliseconds = milliseconds * 10 + static_cast<unsigned>(c - '0');
  time = std::chrono::milliseconds(milliseconds);
  // time is written even when the value is too large; ParseSetting then keeps nothing and records
  // the problem.
  return milliseconds <= kLongestTailMs;
}

// "PORT.SETTING = VALUE", the port already read: TransmitLimit in seconds or Tail in
// milliseconds.
void ParseSetting(std::string_view setting, std::string_view value, PortConfig::Problem problem,
                  PortConfig& config) {
  // Setting names are matched in any case.
  const bool limit = Upper(setting) == "TRANSMITLIMIT";
  if (!limit && Upper(setting) != "TAIL") {
    problem.reason = Quoted(setting) + " is no setting of a port: TransmitLimit or Tail";
    config.problems.push_back(std::move(problem));
    return;
  }
  const std::string name = limit ? "TransmitLimit" : "Tail";
  // problem.base is always set by ParseLine before this call; a duplicate is found among the times
  // already kept.
  if ((limit ? config.TransmitLimitOf(*problem.base) : config.TailOf(*problem.base)) != nullptr) {
    problem.reason = "the port's " + name + " is set on an earlier line too";
    config.problems.push_back(std::move(problem));
    return;
  }
  PortConfig::PortTime time{*problem.base, problem.line, {}};
  if (!(limit ? ParseSeconds(value, time.time) : ParseMilliseconds(value, time.time))) {
    problem.reason =
        "the " + name + " " + Quoted(value) +
        (limit ? " is no number of seconds from 0 to " + std::to_string(kLongestLimitSeconds)
               : " is no number of milliseconds from 0 to " + std::to_string(kLongestTailMs));
    config.problems.push_back(std::move(problem));
    return;
  }
  // Kept even when 0, so that a second line for the port is still found.
  (limit ? config.transmitLimits : config.tails).push_back(time);
}

// First match; ParseSetting keeps at most one per base.
const PortConfig::PortTime* TimeOf(const std::vector<PortConfig::PortTime>& times, uint16_t base) {
  for (const PortConfig::PortTime& time : times) {
    if (time.base == base) return &time;
  }
  return nullptr;
}

// One line that is neither blank nor a comment.
void ParseLine(std::string_view line, int number, PortConfig& config) {
  const size_t equals = line.find('=');
  // This problem has no base, so it counts as a line naming no port that can be told.
  if (equals == std::string_view::npos) {
    config.problems.push_back({number, "no \"=\" between a port and its route", std::nullopt});
    return;
  }
  PortConfig::Problem problem{number, {}, std::nullopt};
  uint16_t base = 0;
  // The port is the part before the first dot; anything after the dot is a setting name.
  const std::string_view left = Trim(line.substr(0, equals));
  const size_t dot = left.find('.');
  // A port that cannot be read leaves the problem without a base.
  if (!ParsePort(left.substr(0, dot), base, problem.reason)) {
    config.problems.push_back(std::move(problem));
    return;
  }
  problem.base = base;
  // Setting lines do not count as naming a route, so LPT1 and LPT1.Tail may both appear.
  if (dot != std::string_view::npos) {
    ParseSetting(left.substr(dot + 1), Trim(line.substr(equals + 1)), std::move(problem), config);
    return;
  }
  // A second route line records a problem under the base, and Parse then removes the first line's
  // route too.
  if (config.RouteOf(base) != nullptr || config.ProblemOf(base) != nullptr) {
    problem.reason = "the port is named on an earlier line too";
    config.problems.push_back(std::move(problem));
    return;
  }
  RouteSpec route;
  route.base = base;
  // The line number orders NamedBases.
  route.line = number;
  if (!ParseRoute(Trim(line.substr(equals + 1)), route, problem.reason)) {
    config.problems.push_back(std::move(problem));
    return;
  }
  config.routes.push_back(std::move(route));
}

}  // namespace

PortConfig PortConfig::Parse(std::string_view text) {
  PortConfig config;
  // The mark is stripped only at the very start of the text.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  int number = 0;
  while (!text.empty()) {
    // The last line may lack a newline; a trailing newline adds no empty line, since the loop ends
    // once the text is used up.
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    // Lines ending in CRLF lose their CR here.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    ParseLine(line, number, config);
  }
  // A port named twice is absent whichever line came first.
  config.routes.erase(std::remove_if(config.routes.begin(), config.routes.end(),
                                     [&config](const RouteSpec& route) {
                                       // Any problem with the base, a bad TransmitLimit or Tail
                                       // line included, removes the port's route.
                                       return config.ProblemOf(route.base) != nullptr;
                                     }),
                      config.routes.end());
  return config;
}

const RouteSpec* PortConfig::RouteOf(uint16_t base) const {
  for (const RouteSpec& route : routes) {
    if (route.base == base) return &route;
  }
  return nullptr;
}

const PortConfig::PortTime* PortConfig::TransmitLimitOf(uint16_t base) const {
  return TimeOf(transmitLimits, base);
}

const PortConfig::PortTime* PortConfig::TailOf(uint16_t base) const { return TimeOf(tails, base); }

// Returns the earliest problem recorded for the base.
const PortConfig::Problem* PortConfig::ProblemOf(uint16_t base) const {
  for (const Problem& problem : problems) {
    if (problem.base == base) return &problem;
  }
  return nullptr;
}

// A problem without a base is one whose line named no port that could be told.
const PortConfig::Problem* PortConfig::PortlessProblem() const {
  for (const Problem& problem : problems) {
    if (!problem.base) return &problem;
  }
  return nullptr;
}

// After Parse no route's base has a problem, and only the first problem of each base is taken, so
// each base appears once; sorting by line number gives the order of the file.
std::vector<uint16_t> PortConfig::NamedBases() const {
  std::vector<std::pair<int, uint16_t>> named;
  for (const RouteSpec& route : routes) named.emplace_back(route.line, route.base);
  for (const Problem& problem : problems) {
    if (problem.base && ProblemOf(*problem.base) == &problem) {
      named.emplace_back(problem.line, *problem.base);
    }
  }
  std::sort(named.begin(), named.end());
  std::vector<uint16_t> bases;
  for (const auto& [line, base] : named) bases.push_back(base);
  return bases;
}

std::string PortConfig::LineOf(const RouteSpec& route) {
  char base[8];
  // Uppercase hex without padding, as in 0x378; 8 bytes hold "0xFFFF" and its terminator.
  std::snprintf(base, sizeof base, "0x%X", static_cast<unsigned>(route.base));
  return std::string(base) + "=" + route.kind->write(route);
}
