/*
 * Turns the tool's arguments into a ToolCommand. No arguments leave the default kList command,
 * "--help" or "-h" on its own asks for help, and "key" takes a port and optional seconds. Each
 * fault returns a kInvalid command with the operator's message instead of raising, so the first
 * fault found is the one reported. ParsePort and ParseSeconds check only the text's form, and
 * Parse then checks that the keying is in range.
 */
#include "ptt-tool/ToolCommand.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/PortAddress.h"

namespace {

ToolCommand Invalid(std::string error) {
  ToolCommand command;
  command.kind = ToolCommand::Kind::kInvalid;
  command.error = std::move(error);
  return command;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// LPT1 to LPT3 in any case, or a base in hexadecimal ("0x378").
bool ParsePort(const std::string& text, std::string& name, uint16_t& base) {
  for (const LptPort& port : kLptPorts) {
    if (Upper(text) == port.name) {
      name = port.name;
      base = port.base;
      return true;
    }
  }
  // A hex base needs the 0x or 0X prefix and one to four digits, so 3 to 6 characters; "0x378" has
  // 5.
  if (text.size() < 3 || text.size() > 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    return false;
  }
  for (size_t i = 2; i < text.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  // At most four digits: always a 16-bit address.
  const unsigned long value = std::strtoul(text.c_str() + 2, nullptr, 16);
  // Zero is refused as a base, so "0x0" and "0x0000" are no port.
  if (value == 0) return false;
  // The name keeps the text as typed, so "0X3bc" stays "0X3bc".
  name = text;
  base = static_cast<uint16_t>(value);
  return true;
}

// Seconds as a decimal number: "3", "0.5".
bool ParseSeconds(const std::string& text, std::chrono::milliseconds& keying) {
  if (text.empty() || text.size() > 12) return false;
  size_t dots = 0;
  for (const char c : text) {
    if (c == '.') {
      ++dots;
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  // A lone dot has no digits; "5." and ".5" pass, and strtod reads them as 5 and 0.5.
  if (dots > 1 || text == ".") return false;
  const double seconds = std::strtod(text.c_str(), nullptr);
  // Rounded to the nearest millisecond: "0.0004" gives 0 ms, which Parse then refuses as not more
  // than 0.
  keying = std::chrono::milliseconds(std::llround(seconds * 1000));
  return true;
}

}  // namespace

ToolCommand ToolCommand::Parse(const std::vector<std::string>& arguments) {
  ToolCommand command;
  // An empty argument list keeps the default kList command.
  if (arguments.empty()) return command;
  if (arguments[0] == "--help" || arguments[0] == "-h") {
    if (arguments.size() > 1) return Invalid("--help takes nothing after it");
    command.kind = Kind::kHelp;
    return command;
  }
  if (arguments[0] != "key") return Invalid("unknown command \"" + arguments[0] + "\"");
  if (arguments.size() < 2)
    return Invalid("key needs a port: LPT1, LPT2, LPT3 or a base like 0x378");
  if (arguments.size() > 3) return Invalid("key takes a port and at most a number of seconds");
  command.kind = Kind::kKey;
  if (!ParsePort(arguments[1], command.portName, command.base)) {
    return Invalid("\"" + arguments[1] + "\" is no port: LPT1, LPT2, LPT3 or a base like 0x378");
  }
  if (arguments.size() == 3) {
    if (!ParseSeconds(arguments[2], command.keying)) {
      return Invalid("\"" + arguments[2] + "\" is no number of seconds");
    }
    // The upper bound is inclusive: "600" passes and "600.001" does not. The message gives the
    // bound in whole seconds.
    if (command.keying <= std::chrono::milliseconds(0) || command.keying > kLongestKeying) {
      return Invalid("the keying must last more than 0 and at most " +
                     std::to_string(kLongestKeying.count() / 1000) + " seconds");
    }
  }
  return command;
}
