/*
 * Converts between decimal seconds text and whole milliseconds. Parsing accepts one to four
 * digits, then optionally a point and at least one digit, and refuses anything above kMaxSeconds.
 */
#include "core/Seconds.h"

namespace {

bool DigitsOnly(std::string_view text) {
  return text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::optional<int> SecondsToMilliseconds(std::string_view text) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || whole.size() > 4 || !DigitsOnly(whole) || !DigitsOnly(fraction) ||
      (point != std::string_view::npos && fraction.empty())) {
    return std::nullopt;
  }
  int milliseconds = 0;
  for (const char digit : whole) milliseconds = milliseconds * 10 + (digit - '0');
  milliseconds *= 1000;
  int scale = 100;
  // Only the first three fraction digits count, and later ones are dropped: "1.2345" gives 1234
  // ms.
  for (const char digit : fraction.substr(0, 3)) {
    milliseconds += (digit - '0') * scale;
    scale /= 10;
  }
  if (milliseconds > kMaxSeconds * 1000) return std::nullopt;
  return milliseconds;
}

std::string MillisecondsToSeconds(int milliseconds) {
  std::string text = std::to_string(milliseconds / 1000);
  if (milliseconds % 1000 != 0) {
    // Adding 1000 keeps leading zeros: 1050 gives "1050", then "050", then "05" once trailing
    // zeros are trimmed, so the result is "1.05".
    std::string fraction = std::to_string(1000 + milliseconds % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text;
}
