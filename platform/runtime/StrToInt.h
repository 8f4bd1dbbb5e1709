#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The runtime's string-to-integer conversion. The whole text must be a number: leading spaces,
// then either an optional sign and decimal digits within the signed 32-bit range, or one of the
// prefixes "$", "x", "X", "0x", "0X" and at most eight significant hexadecimal digits, taken as
// the 32 bits of the result. Nothing may follow the digits. Anything else gives no value.
std::optional<int32_t> TryStrToInt(std::string_view text);
