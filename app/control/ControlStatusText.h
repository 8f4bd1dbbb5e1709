#pragma once

#include <optional>
#include <string>

#include "app/control/ControlHost.h"

// The status as one answer's text: "idle port=LPT1 route=..." or
// "keyed slot=3 repeat=off port=..." (the state "playing" when the line is not up, "file=PATH"
// for a file of its own), or the same as one JSON object.
class ControlStatusText {
 public:
  static std::string Line(const ControlStatus& status, std::optional<int> repeatSlot);
  static std::string Json(const ControlStatus& status, std::optional<int> repeatSlot);
};
