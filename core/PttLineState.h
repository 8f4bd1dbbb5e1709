#pragma once

#include <string>

// What the port library says of a port's PTT line now. A line whose state the library cannot
// tell (a command to its device failed) may be keyed: nothing may take it for down.
struct PttLineState {
  enum class Line { Down, Keyed, MayBeKeyed };
  Line line = Line::Down;
  // Why the line is not as the program's last write asked; empty when it is.
  std::string why;

  // "the port library says it is down: absent: ...", for the operator's log.
  std::string Said() const;
};
