#pragma once

#include <string>
#include <string_view>

// The words of portio.ini as every kind of route reads them.
namespace ConfigText {

inline constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text);
std::string Upper(std::string_view text);
// "\"text\"", for messages that quote the file.
std::string Quoted(std::string_view text);
// A decimal number of at most nine digits, so that it never overflows.
bool Decimal(std::string_view text, long& value);

}  // namespace ConfigText
