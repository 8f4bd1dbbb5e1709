/*
 * Turns keyer answers into lines and back, using one table of error kinds and their words for both
 * directions, so Parse reads back what Format writes.
 */
#include "control/ControlAnswer.h"

#include <array>
#include <utility>

#include "control/ControlUsageError.h"

namespace {

constexpr std::array<std::pair<ControlAnswer::Kind, std::string_view>, 3> kErrorKinds{{
    {ControlAnswer::Kind::Usage, "usage"},
    {ControlAnswer::Kind::Failed, "failed"},
    {ControlAnswer::Kind::Stopped, "stopped"},
}};

// CR and LF become spaces, so "a\nb" is written as "a b" and the answer stays on one line.
std::string OnOneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

std::string ControlAnswer::Format() const {
  if (kind == Kind::Ok) return "ok " + OnOneLine(text);
  for (const auto& [errorKind, name] : kErrorKinds) {
    if (errorKind == kind) return "error " + std::string(name) + ": " + OnOneLine(text);
  }
  return {};
}

ControlAnswer ControlAnswer::Parse(std::string_view line) {
  if (line.starts_with("ok ")) return Ok(std::string(line.substr(3)));
  if (line.starts_with("error ")) {
    const std::string_view rest = line.substr(6);
    for (const auto& [errorKind, name] : kErrorKinds) {
      // The kind word must be followed directly by ": ", so "error failed: no file" gives Failed
      // with the text "no file".
      if (rest.starts_with(name) && rest.substr(name.size()).starts_with(": ")) {
        return {errorKind, std::string(rest.substr(name.size() + 2))};
      }
    }
  }
  throw ControlUsageError("the keyer's answer \"" + std::string(line) + "\" is none it gives");
}
