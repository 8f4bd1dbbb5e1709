/*
 * Formats a ControlStatus, together with the slot of a running repeat, either as a single status
 * line or as a JSON object. Slots are shown counted from 1, and the state (idle, keyed or playing)
 * is derived from onTheAir and keyed.
 */
#include "app/control/ControlStatusText.h"

#include <cstdio>

namespace {

std::string RepeatText(std::optional<int> repeatSlot) {
  // For example, slot 2 is shown as "3".
  return repeatSlot ? std::to_string(*repeatSlot + 1) : "off";
}

// Bytes beyond ASCII are kept as they are: the paths and texts are UTF-8.
std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

const char* State(const ControlStatus& status) {
  if (!status.onTheAir) return "idle";
  return status.keyed ? "keyed" : "playing";
}

}  // namespace

std::string ControlStatusText::Line(const ControlStatus& status, std::optional<int> repeatSlot) {
  std::string line = State(status);
  if (status.onTheAir) {
    // A negative slot means a file of its own is on the air, so the file is shown instead.
    line += status.slot >= 0 ? " slot=" + std::to_string(status.slot + 1) : " file=" + status.file;
  }
  // The repeat field appears only when something plays or a repeat runs, so an idle status with no
  // repeat omits it.
  if (status.onTheAir || repeatSlot) line += " repeat=" + RepeatText(repeatSlot);
  return line + " port=" + status.port + " route=" + status.route;
}

std::string ControlStatusText::Json(const ControlStatus& status, std::optional<int> repeatSlot) {
  // Both fields are null unless something is on the air; then exactly one of them is filled.
  const bool ofSlot = status.onTheAir && status.slot >= 0;
  const bool ofFile = status.onTheAir && status.slot < 0;
  return std::string("{\"state\":\"") + State(status) +
         "\",\"slot\":" + (ofSlot ? std::to_string(status.slot + 1) : "null") +
         ",\"file\":" + (ofFile ? JsonString(status.file) : "null") +
         ",\"repeat\":" + (repeatSlot ? std::to_string(*repeatSlot + 1) : "null") +
         ",\"port\":" + JsonString(status.port) + ",\"route\":" + JsonString(status.route) + "}";
}
