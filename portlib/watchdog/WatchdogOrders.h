#pragma once

#include <cstdint>
#include <set>
#include <string>

// What the watchdog has been told on its channel (see portlib/WatchdogLink.h): which ports'
// lines may be keyed, and whether the library said it was done. Bytes come as the channel
// gives them, lines cut anywhere; a line it does not understand, or one cut short by the end,
// changes nothing.
class WatchdogOrders {
 public:
  void Take(const char* bytes, size_t count);

  bool Done() const { return done_; }
  // The ports whose line is keyed or unknown, lowest base first.
  const std::set<uint16_t>& Keyed() const { return keyed_; }

 private:
  void TakeLine(const std::string& line);

  std::string partial_;
  std::set<uint16_t> keyed_;
  bool done_ = false;
};
