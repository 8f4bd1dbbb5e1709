#include "config/DelayText.h"

#include <cstdint>

namespace {

constexpr std::string_view kDigits = "0123456789";
// The largest delay the keying sequence can wait: the delay is a signed 16-bit number.
constexpr int32_t kLongestDelay = 32767;
constexpr size_t kLongestDelayDigits = 5;

bool HasOnlyDigits(std::string_view text) {
  return text.find_first_not_of(kDigits) == std::string_view::npos;
}

// Of a text of digits; leading zeros add nothing, however many there are.
bool FitsTheDelay(std::string_view digits) {
  const size_t firstSignificant = digits.find_first_not_of('0');
  if (firstSignificant == std::string_view::npos) return true;
  const std::string_view significant = digits.substr(firstSignificant);
  if (significant.size() > kLongestDelayDigits) return false;
  int32_t value = 0;
  for (const char digit : significant) value = value * 10 + (digit - '0');
  return value <= kLongestDelay;
}

}  // namespace

bool IsAcceptableDelayText(std::string_view text) {
  return HasOnlyDigits(text) && FitsTheDelay(text);
}
