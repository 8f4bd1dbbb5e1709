#include "portlib/HamlibKind.h"

#include "portlib/ConfigText.h"
#include "portlib/PortRoutes.h"

namespace {

using ConfigText::Decimal;

// The speeds radios' CAT ports are set to.
constexpr long kSerialSpeeds[] = {300,   600,   1200,  2400,   4800,   9600,   14400,
                                  19200, 38400, 57600, 115200, 230400, 460800, 921600};

bool StandardSpeed(long baud) {
  for (const long speed : kSerialSpeeds) {
    if (baud == speed) return true;
  }
  return false;
}

// A device that is a serial port, not a network address: a path, or a Windows COM port.
bool SerialPath(std::string_view device) {
  return (!device.empty() && (device[0] == '/' || device[0] == '\\')) ||
         ConfigText::Upper(device.substr(0, 3)) == "COM";
}

// A last ":rts=on", ":dtr=off" and the like, taken off the end of rest. False, saying why,
// for a setting of either line that is neither on nor off.
bool TakeLineSetting(std::string_view& rest, RouteSpec& route, bool& taken, std::string& why) {
  taken = false;
  const size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos) return true;
  const std::string setting = ConfigText::Upper(rest.substr(colon + 1));
  const size_t equals = setting.find('=');
  const std::string name = setting.substr(0, equals);
  if (equals == std::string::npos || (name != "RTS" && name != "DTR")) return true;
  const std::string value = setting.substr(equals + 1);
  if (value != "ON" && value != "OFF") {
    const std::string lower = name == "RTS" ? "rts" : "dtr";
    why = "the hamlib setting " + ConfigText::Quoted(rest.substr(colon + 1)) + " is none of " +
          lower + "=on and " + lower + "=off";
    return false;
  }
  (name == "RTS" ? route.catRtsHigh : route.catDtrHigh) = value == "ON";
  rest = rest.substr(0, colon);
  taken = true;
  return true;
}

bool TakeLineSettings(std::string_view& rest, RouteSpec& route, std::string& why) {
  for (bool taken = true; taken;) {
    if (!TakeLineSetting(rest, route, taken, why)) return false;
  }
  return true;
}

std::string LineSetting(const char* name, const std::optional<bool>& high) {
  if (!high) return "";
  return std::string(":") + name + (*high ? "=on" : "=off");
}

// MODEL:DEVICE[:BAUD][:rts=on|off][:dtr=on|off]. The device may hold colons of its own: a radio
// on the network is "host:port", and a last number after a serial port's path is its speed.
bool Parse(std::optional<std::string_view> argument, RouteSpec& route, std::string& why) {
  std::string_view rest = argument.value_or("");
  if (!TakeLineSettings(rest, route, why)) return false;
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
    if (Decimal(tail, baud) && StandardSpeed(baud)) {
      route.baud = static_cast<int>(baud);
      device = device.substr(0, last);
    } else if (SerialPath(device.substr(0, last))) {
      why = "the serial speed " + ConfigText::Quoted(tail) +
            " is none of the standard ones (300 to 921600)";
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

std::string Write(const RouteSpec& route) {
  return "hamlib:" + std::to_string(route.model) + ":" + route.device +
         (route.baud != 0 ? ":" + std::to_string(route.baud) : "") +
         LineSetting("rts", route.catRtsHigh) + LineSetting("dtr", route.catDtrHigh);
}

std::unique_ptr<PortRoute> Make(const RouteSpec& route, uint16_t span, PortRoutes& routes) {
  return routes.LineRoute(route, span, SystemHamlibLine);
}

}  // namespace

const RouteKind kHamlibKind = {
    "hamlib",
    // The lines' settings are left to the help, so that the syntax fits the help's column.
    "hamlib:MODEL:DEVICE[:BAUD]",
    "the radio's CAT PTT through hamlib (Linux): MODEL as\n"
    "rigctl -l lists it, DEVICE its serial port or host:port,\n"
    "BAUD the port's speed (the model's own when left out);\n"
    "a serial port's RTS and DTR are held low, and :rts=on\n"
    "or :dtr=on after the rest raises that line\n",
    Parse,
    Write,
    Make,
};
