#pragma once

#include <string>
#include <string_view>

// One answer of the running keyer, one line of bytes without its LF: "ok TEXT", or
// "error KIND: SENTENCE" where KIND says why the request did not do what it asked:
// usage (the request itself was wrong), failed (the message was not keyed as wanted or did not
// play; the window shows its box as for the F-key), stopped (stopped by stop, Escape, a key or
// click in the window, or the client gone).
struct ControlAnswer {
  enum class Kind { Ok, Usage, Failed, Stopped };

  Kind kind = Kind::Ok;
  std::string text;

  static ControlAnswer Ok(std::string text) { return {Kind::Ok, std::move(text)}; }
  static ControlAnswer Usage(std::string text) { return {Kind::Usage, std::move(text)}; }
  static ControlAnswer Failed(std::string text) { return {Kind::Failed, std::move(text)}; }
  static ControlAnswer Stopped(std::string text) { return {Kind::Stopped, std::move(text)}; }

  // The line, without the LF. A line break in the text would end the answer early: each CR
  // or LF is written as a space.
  std::string Format() const;
  // Raises ControlUsageError for a line that is no answer.
  static ControlAnswer Parse(std::string_view line);

  bool operator==(const ControlAnswer&) const = default;
};
