/*
 * Parses the watchdog channel's text: bytes are gathered into lines at each newline, and every
 * complete line updates the keyed set or the done flag.
 */
#include "portlib/watchdog/WatchdogOrders.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

void WatchdogOrders::Take(const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] != '\n') {
      // No message is longer; a runaway line is nothing the library sent.
      if (partial_.size() < 16) partial_ += bytes[i];
      continue;
    }
    TakeLine(partial_);
    partial_.clear();
  }
}

void WatchdogOrders::TakeLine(const std::string& line) {
  if (line == "done") {
    done_ = true;
    return;
  }
  // A port line is 'K' or 'D', a space and four hex digits, as in "K 1234".
  if (line.size() != 6 || line[1] != ' ' || (line[0] != 'K' && line[0] != 'D')) return;
  if (!std::all_of(line.begin() + 2, line.end(),
                   [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
    return;
  }
  const unsigned long base = std::strtoul(line.c_str() + 2, nullptr, 16);
  // K adds the base and D removes it; a repeated K, or a D for an absent base, changes nothing.
  if (line[0] == 'K') {
    keyed_.insert(static_cast<uint16_t>(base));
  } else {
    keyed_.erase(static_cast<uint16_t>(base));
  }
}
