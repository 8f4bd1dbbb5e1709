#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class PortRoute;
class PortRoutes;
struct RouteSpec;

// One kind of route that portio.ini can name, as one row: everything that must know the kinds
// (the reader, the library's routes, the PTT tool's help, the tests and the fuzz target) goes
// through the rows of RouteKinds(), so a new kind is a new row and files of its own.
struct RouteKind {
  // How portio.ini names the kind, before the first ":" (read in any case): "serial".
  std::string_view name;
  // The route's syntax, for messages and help: "serial:DEVICE:LINE".
  std::string_view syntax;
  // What it keys and how its words read, for the PTT tool's help; lines of at most 60 bytes,
  // each ending in a line end.
  std::string_view help;

  // Reads what follows "name:" (nothing when no ":" follows the name) into the route, or says
  // why it cannot.
  bool (*parse)(std::optional<std::string_view> argument, RouteSpec& route, std::string& why);
  // The route in portio.ini's words, after "PORT=": read back, it gives the same route.
  std::string (*write)(const RouteSpec& route);
  // The route of the port's registers base .. base + span - 1, made at its first use.
  std::unique_ptr<PortRoute> (*make)(const RouteSpec& route, uint16_t span, PortRoutes& routes);
};
