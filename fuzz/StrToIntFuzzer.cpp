// The runtime's integer conversion against a second reading of its rule, written another way
// (std::from_chars on the digits), and against the decimal text of every value it gives.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/StrToInt.h"

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";
constexpr std::string_view kDecimalDigits = "0123456789";

// All zeros gives an empty view, and from_chars on it leaves the value at 0, so "000" still reads
// as zero.
std::string_view WithoutLeadingZeros(std::string_view digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

bool Consists(std::string_view text, std::string_view of) {
  return !text.empty() && text.find_first_not_of(of) == std::string_view::npos;
}

// Up to eight significant digits are read as the unsigned bit pattern, so "FFFFFFFF" becomes -1. A
// ninth refuses the text, but extra leading zeros do not.
std::optional<int32_t> Hexadecimal(std::string_view digits) {
  if (!Consists(digits, kHexDigits)) return std::nullopt;
  const std::string_view significant = WithoutLeadingZeros(digits);
  if (significant.size() > 8) return std::nullopt;
  uint32_t value = 0;
  std::from_chars(significant.data(), significant.data() + significant.size(), value, 16);
  return static_cast<int32_t>(value);
}

// The sign is taken off before the digit check, so "-" alone or "+-5" is refused. Ten digits
// always fit in int64, and the range check then decides: "-2147483648" is accepted and
// "2147483648" is refused.
std::optional<int32_t> Decimal(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (text.starts_with('-') || text.starts_with('+')) text.remove_prefix(1);
  if (!Consists(text, kDecimalDigits)) return std::nullopt;
  const std::string_view significant = WithoutLeadingZeros(text);
  if (significant.size() > 10) return std::nullopt;
  int64_t value = 0;
  std::from_chars(significant.data(), significant.data() + significant.size(), value);
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Only leading spaces are skipped; a trailing one fails the digit check. A 0x, $, x or X prefix
// means hexadecimal, which takes no sign.
std::optional<int32_t> Reference(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  if (text.starts_with("0x") || text.starts_with("0X")) return Hexadecimal(text.substr(2));
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
    return Hexadecimal(text.substr(1));
  }
  return Decimal(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> value = TryStrToInt(text);
  // Both readings must agree on every input, refusals included.
  if (value != Reference(text)) __builtin_trap();
  if (value && TryStrToInt(std::to_string(*value)) != value) __builtin_trap();
  return 0;
}
