/*
 * Defines the "cm108" route kind as three functions: Parse turns the text after "cm108:" into a
 * device and an optional GPIO pin, Write turns a route back into that text, and Make builds a line
 * route whose line comes from SystemCm108Line.
 */
#include "portlib/Cm108Kind.h"

#include "portlib/ConfigText.h"
#include "portlib/PortRoutes.h"

namespace {

// The CM119 has eight GPIO pins, the CM108 four.
constexpr int kHighestGpioPin = 8;

// Splits at the last colon, so "/dev/hidraw0:3" gives device "/dev/hidraw0" and pin 3. With no
// colon, such as "usb-1-2", the whole text is the device and gpioPin keeps its value. A missing
// argument reads as empty and is refused.
bool Parse(std::optional<std::string_view> argument, RouteSpec& route, std::string& why) {
  const std::string_view rest = argument.value_or("");
  const size_t colon = rest.rfind(':');
  route.device = rest.substr(0, colon);
  if (route.device.empty()) {
    why = "cm108 needs a device, as in cm108:/dev/hidraw0 or cm108:/dev/hidraw0:3";
    return false;
  }
  if (colon == std::string_view::npos) return true;
  long pin = 0;
  // Decimal refuses signs and more than nine digits, so the range check never sees an overflowed
  // value.
  if (!ConfigText::Decimal(rest.substr(colon + 1), pin) || pin < 1 || pin > kHighestGpioPin) {
    why = "the GPIO pin " + ConfigText::Quoted(rest.substr(colon + 1)) +
          " is not a number from 1 to 8";
    return false;
  }
  route.gpioPin = static_cast<int>(pin);
  return true;
}

// Always writes the pin, so a route parsed without one comes back with the pin it held.
std::string Write(const RouteSpec& route) {
  return "cm108:" + route.device + ":" + std::to_string(route.gpioPin);
}

std::unique_ptr<PortRoute> Make(const RouteSpec& route, uint16_t span, PortRoutes& routes) {
  return routes.LineRoute(route, span, SystemCm108Line);
}

}  // namespace

const RouteKind kCm108Kind = {
    "cm108",
    "cm108:DEVICE[:PIN]",
    "GPIO pin PIN (1 to 8, 3 when left out) of a CM108\n"
    "or CM119 USB sound interface, DEVICE its hidraw node\n"
    "or usb-PORT, the USB port it is plugged in at (usb-1-2)\n",
    Parse,
    Write,
    Make,
};
