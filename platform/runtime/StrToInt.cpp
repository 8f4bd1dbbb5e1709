/*
 * Parses a whole string as a 32-bit integer: TryStrToInt skips leading spaces, then sends the text
 * after a hexadecimal prefix to ParseHex and anything else to ParseDecimal, each refusing any
 * stray character.
 */
#include "platform/runtime/StrToInt.h"

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the hexadecimal prefix at the start of text, 0 when there is none.
size_t HexPrefixLength(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) return 2;
  if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) return 1;
  return 0;
}

std::optional<int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  int significant = 0;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    // Leading zeros are not counted, so "$000000001" passes while nine significant digits fail, as
    // eight at most fit the 32 bits.
    if (significant > 0 || digit != 0) ++significant;
    if (significant > 8) return std::nullopt;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  // The bits are kept as they are, so "$FFFFFFFF" gives -1.
  return static_cast<int32_t>(value);
}

std::optional<int32_t> ParseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // A sign with no digits, such as "-", gives no value.
  if (text.empty()) return std::nullopt;
  // The negative side reaches one further: "-2147483648" passes and "2147483648" does not.
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t value = 0;
  for (const char c : text) {
    if (!IsDecimalDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

std::optional<int32_t> TryStrToInt(std::string_view text) {
  // Only spaces are skipped; empty text or text of spaces alone gives no value.
  const size_t firstNonSpace = text.find_first_not_of(' ');
  if (firstNonSpace == std::string_view::npos) return std::nullopt;
  text.remove_prefix(firstNonSpace);
  const size_t prefix = HexPrefixLength(text);
  if (prefix > 0) return ParseHex(text.substr(prefix));
  return ParseDecimal(text);
}
