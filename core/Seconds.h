#pragma once

#include <optional>
#include <string>
#include <string_view>

// A span of time as the operator writes it, in seconds: "3", "2.5", "0.25" (no sign, no
// exponent, no blanks; digits after the third decimal place are dropped), at most kMaxSeconds.
constexpr int kMaxSeconds = 3600;
std::optional<int> SecondsToMilliseconds(std::string_view text);
std::string MillisecondsToSeconds(int milliseconds);
