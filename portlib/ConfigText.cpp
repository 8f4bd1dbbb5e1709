/*
 * Helpers for portio.ini text: trimming spaces and tabs, upper-casing, quoting for messages, and
 * reading bounded decimal numbers.
 */
#include "portlib/ConfigText.h"

#include <cctype>

namespace ConfigText {

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  // Empty or all-blank text gives an empty view.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool Decimal(std::string_view text, long& value) {
  // At most nine digits keeps value below 10^9, within any long. Signs and blanks are refused.
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace ConfigText
