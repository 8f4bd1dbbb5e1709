#include "portlib/Diagnostics.h"

#include <unistd.h>

#include <cstdio>

void ReportOnStandardError(const std::string& line) {
  const std::string text = "portio: " + line + "\n";
  // A diagnostic that cannot be written has nowhere else to go.
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text.data(), text.size());
}

std::string HexAddress(unsigned address) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", address & 0xFFFFu);
  return text;
}
