#include "portlib/PortConfig.h"

#include <algorithm>
#include <cctype>

#include "core/PortAddress.h"

namespace {

constexpr std::string_view kBlanks = " \t";
// What Windows editors put before the first line of a UTF-8 file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The highest base whose three registers fit below 0x10000.
constexpr unsigned kHighestBase = 0xFFFD;
constexpr int kHighestGpioPin = 8;
// The speeds radios' CAT ports are set to.
constexpr long kSerialSpeeds[] = {300,   600,   1200,  2400,   4800,   9600,   14400,
                                  19200, 38400, 57600, 115200, 230400, 460800, 921600};

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A decimal number of at most nine digits, so that it never overflows.
bool Decimal(std::string_view text, long& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// LPT1 to LPT3 in any case, or a base in hexadecimal: "0x378".
bool ParsePort(std::string_view text, uint16_t& base, std::string& why) {
  for (const LptPort& port : kLptPorts) {
    if (Upper(text) == port.name) {
      base = port.base;
      return true;
    }
  }
  why = Quoted(text) + " is no port: LPT1, LPT2, LPT3 or a base in hexadecimal such as 0x378";
  if (text.size() < 3 || text.size() > 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    return false;
  }
  unsigned value = 0;
  for (const char c : text.substr(2)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : std::tolower(c) - 'a' + 10);
  }
  if (value == 0 || value > kHighestBase) {
    why = "the base " + std::string(text) + " is outside 0x1 to 0xFFFD";
    return false;
  }
  base = static_cast<uint16_t>(value);
  return true;
}

bool ParseSerial(std::string_view rest, RouteSpec& route, std::string& why) {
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
  route.otherLineHigh = lines.size() > 3;
  return true;
}

bool ParseCm108(std::string_view rest, RouteSpec& route, std::string& why) {
  const size_t colon = rest.rfind(':');
  route.device = rest.substr(0, colon);
  if (route.device.empty()) {
    why = "cm108 needs a device, as in cm108:/dev/hidraw0 or cm108:/dev/hidraw0:3";
    return false;
  }
  if (colon == std::string_view::npos) return true;
  long pin = 0;
  if (!Decimal(rest.substr(colon + 1), pin) || pin < 1 || pin > kHighestGpioPin) {
    why = "the GPIO pin " + Quoted(rest.substr(colon + 1)) + " is not a number from 1 to 8";
    return false;
  }
  route.gpioPin = static_cast<int>(pin);
  return true;
}

bool ParseTcpPort(std::string_view text, RouteSpec& route, std::string& why) {
  long port = 0;
  if (!Decimal(text, port) || port < 1 || port > 65535) {
    why = "the TCP port " + Quoted(text) + " is not a number from 1 to 65535";
    return false;
  }
  route.tcpPort = static_cast<uint16_t>(port);
  return true;
}

// HOST, HOST:PORT, [IPv6] or [IPv6]:PORT.
bool ParseRigctld(std::string_view rest, RouteSpec& route, std::string& why) {
  std::string_view host = rest;
  std::string_view port;
  bool hasPort = false;
  if (!rest.empty() && rest[0] == '[') {
    const size_t close = rest.find(']');
    if (close == std::string_view::npos || (close + 1 < rest.size() && rest[close + 1] != ':')) {
      why = "an IPv6 address goes in brackets, as in rigctld:[::1]:4532";
      return false;
    }
    host = rest.substr(1, close - 1);
    hasPort = close + 1 < rest.size();
    if (hasPort) port = rest.substr(close + 2);
  } else if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
    if (rest.find(':', colon + 1) != std::string_view::npos) {
      why = "an IPv6 address goes in brackets, as in rigctld:[::1]:4532";
      return false;
    }
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    hasPort = true;
  }
  if (host.empty() || host.find_first_of(kBlanks) != std::string_view::npos) {
    why = "rigctld needs a host, as in rigctld:localhost or rigctld:localhost:4532";
    return false;
  }
  route.device = host;
  return !hasPort || ParseTcpPort(port, route, why);
}

bool StandardSpeed(long baud) {
  for (const long speed : kSerialSpeeds) {
    if (baud == speed) return true;
  }
  return false;
}

// A device that is a serial port, not a network address: a path, or a Windows COM port.
bool SerialPath(std::string_view device) {
  return (!device.empty() && (device[0] == '/' || device[0] == '\\')) ||
         Upper(device.substr(0, 3)) == "COM";
}

// MODEL:DEVICE or MODEL:DEVICE:BAUD. The device may hold colons of its own: a radio on the
// network is "host:port", and a last number after a serial port's path is its speed.
bool ParseHamlib(std::string_view rest, RouteSpec& route, std::string& why) {
  const size_t colon = rest.find(':');
  long model = 0;
  if (colon == std::string_view::npos || !Decimal(rest.substr(0, colon), model) || model < 1) {
    why = "hamlib needs a model number and a device, as in hamlib:3073:/dev/ttyUSB0";
    return false;
  }
  route.model = static_cast<int>(model);
  std::string_view device = rest.substr(colon + 1);
  if (const size_t last = device.rfind(':'); last != std::string_view::npos) {
    const std::string_view tail = device.substr(last + 1);
    long baud = 0;
    const bool number = Decimal(tail, baud);
    if (number && StandardSpeed(baud)) {
      route.baud = static_cast<int>(baud);
      device = device.substr(0, last);
    } else if (SerialPath(device.substr(0, last))) {
      why = "the serial speed " + Quoted(tail) + " is none of the standard ones (300 to 921600)";
      return false;
    }
  }
  if (device.empty()) {
    why = "hamlib needs a device after the model, as in hamlib:3073:/dev/ttyUSB0";
    return false;
  }
  route.device = device;
  return true;
}

bool ParseRoute(std::string_view text, RouteSpec& route, std::string& why) {
  const size_t colon = text.find(':');
  const std::string kind = Upper(text.substr(0, colon));
  const std::string_view rest =
      colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  if (kind == "PARALLEL") {
    route.kind = RouteSpec::Kind::kParallel;
    if (colon == std::string_view::npos) return true;
    why = "parallel takes nothing after it";
    return false;
  }
  if (kind == "SERIAL") {
    route.kind = RouteSpec::Kind::kSerial;
    return ParseSerial(rest, route, why);
  }
  if (kind == "CM108") {
    route.kind = RouteSpec::Kind::kCm108;
    return ParseCm108(rest, route, why);
  }
  if (kind == "RIGCTLD") {
    route.kind = RouteSpec::Kind::kRigctld;
    return ParseRigctld(rest, route, why);
  }
  if (kind == "HAMLIB") {
    route.kind = RouteSpec::Kind::kHamlib;
    return ParseHamlib(rest, route, why);
  }
  if (kind == "SIMULATED") {
    route.kind = RouteSpec::Kind::kSimulated;
    route.device = rest;
    if (!rest.empty()) return true;
    why = "simulated needs a trace file, as in simulated:/tmp/ptt.trace";
    return false;
  }
  why = Quoted(text) +
        " is no route: parallel, serial:DEVICE:RTS, serial:DEVICE:DTR, cm108:DEVICE[:PIN], "
        "rigctld:HOST[:PORT], hamlib:MODEL:DEVICE[:BAUD] or simulated:TRACEFILE";
  return false;
}

// One line that is neither blank nor a comment.
void ParseLine(std::string_view line, int number, PortConfig& config) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    config.problems.push_back({number, "no \"=\" between a port and its route", std::nullopt});
    return;
  }
  PortConfig::Problem problem{number, {}, std::nullopt};
  uint16_t base = 0;
  if (!ParsePort(Trim(line.substr(0, equals)), base, problem.reason)) {
    config.problems.push_back(std::move(problem));
    return;
  }
  problem.base = base;
  if (config.RouteOf(base) != nullptr || config.ProblemOf(base) != nullptr) {
    problem.reason = "the port is named on an earlier line too";
    config.problems.push_back(std::move(problem));
    return;
  }
  RouteSpec route;
  route.base = base;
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
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    ParseLine(line, number, config);
  }
  // A port named twice is absent whichever line came first.
  config.routes.erase(std::remove_if(config.routes.begin(), config.routes.end(),
                                     [&config](const RouteSpec& route) {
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

const PortConfig::Problem* PortConfig::ProblemOf(uint16_t base) const {
  for (const Problem& problem : problems) {
    if (problem.base == base) return &problem;
  }
  return nullptr;
}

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
