/*
 * Parses the recorder's headless command line into a HeadlessRequest and raises UsageError with
 * the operator's message at the first fault. Options may come in any order, and a repeated option
 * overwrites its earlier value. --slot and --seconds must both be given, while no arguments at all
 * return none, so the window opens.
 */
#include "recorder/session/HeadlessRequest.h"

#include <charconv>
#include <cmath>

#include "core/MessageSlots.h"
#include "recorder/session/TakeRecorder.h"

namespace {

int SlotOf(const std::string& text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be an int, so trailing text such as "3x" fails. The 1-based number is
  // shifted to the 0-based slot before IsMessageSlot checks it.
  if (error != std::errc() || end != text.data() + text.size() || !IsMessageSlot(number - 1)) {
    throw UsageError("--slot takes a message from 1 to 7, not '" + text + "'");
  }
  return number - 1;
}

double SecondsOf(const std::string& text) {
  double seconds = 0;
  // from_chars also reads forms such as "1e1" or "inf"; isfinite refuses inf and nan, and the
  // range check keeps 0 < seconds <= kLongestSeconds.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
      seconds <= 0 || seconds > TakeRecorder::kLongestSeconds) {
    throw UsageError("--seconds takes a length above 0 and up to " +
                     std::to_string(TakeRecorder::kLongestSeconds) + ", not '" + text + "'");
  }
  return seconds;
}

}  // namespace

std::optional<HeadlessRequest> HeadlessRequest::Parse(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  HeadlessRequest request;
  bool slotGiven = false;
  bool secondsGiven = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Takes the next argument as this option's value by advancing the loop index, so "--slot 3"
    // uses both. An option with nothing after it raises.
    const auto value = [&]() -> const std::string& {
      if (i + 1 == arguments.size()) throw UsageError(option + " needs a value");
      return arguments[++i];
    };
    if (option == "--slot") {
      request.slot = SlotOf(value());
      slotGiven = true;
    } else if (option == "--seconds") {
      request.seconds = SecondsOf(value());
      secondsGiven = true;
    } else if (option == "--input") {
      request.input = value();
    } else if (option == "--no-trim") {
      request.trim = false;
    } else if (option == "--no-normalise") {
      request.normalise = false;
    } else {
      throw UsageError("unknown option '" + option + "'");
    }
  }
  if (!slotGiven || !secondsGiven) throw UsageError("--slot and --seconds are both needed");
  return request;
}
