#pragma once

#include <string>

// What the library says of a port's PTT line when asked: whether it is down, keyed, or may be
// keyed (a command to its device failed and no read has shown it down since).
struct PttLineReport {
  enum class State { kDown, kKeyed, kMayBeKeyed };

  State state = State::kDown;
  // Why the line is not as the last write to the control register asked, or why the port
  // cannot be reached ("absent: ...", "busy: ..."); empty when the line is as asked.
  std::string why;
};
