/*
 * Sends each diagnostic line to the sink, remembering per port and topic the last cause said: Say
 * speaks only when that cause changes, Insist always speaks, and Forget clears it so the next Say
 * speaks again.
 */
#include "portlib/Diagnostics.h"

#include <cstdio>

#include "core/PortAddress.h"
#include "platform/diagnostics/SystemOutput.h"

void ReportToOperator(Severity severity, const std::string& line) {
  const std::string text = "portio: " + line;
  WriteToStandardError(text);
  WriteToSystemLog(severity, text);
}

void Diagnostics::Say(uint16_t base, Topic topic, const std::string& cause, Severity severity,
                      const std::string& line) {
  std::string& known = causes_[{base, topic}];
  if (known == cause) return;
  known = cause;
  sink_(severity, line);
}

void Diagnostics::Insist(uint16_t base, Topic topic, const std::string& cause, Severity severity,
                         const std::string& line) {
  causes_[{base, topic}] = cause;
  sink_(severity, line);
}

bool Diagnostics::Forget(uint16_t base, Topic topic) { return causes_.erase({base, topic}) != 0; }

std::string HexAddress(unsigned address) {
  char text[8];
  // Masking to 16 bits keeps four hex digits, which with "0x" and the terminator fit the
  // eight-byte buffer.
  std::snprintf(text, sizeof text, "0x%04X", address & 0xFFFFu);
  return text;
}

std::string PortLabel(uint16_t base) {
  for (const LptPort& port : kLptPorts) {
    if (port.base == base) return std::string(port.name) + " (" + HexAddress(base) + ")";
  }
  return HexAddress(base);
}
