/*
 * Tests TryStrToInt, which turns a whole text into one 32-bit integer or gives nullopt. The table
 * covers decimal with leading spaces and an optional sign, and hex with a $, x, X, 0x or 0X
 * prefix. The last test feeds every single byte value to show that only the ten digits convert on
 * their own.
 */
#include <gtest/gtest.h>

#include "platform/runtime/StrToInt.h"

namespace {

struct Case {
  const char* name;
  std::string_view text;
  std::optional<int32_t> expected;
};

// Worked cases: "$FFFFFFFF" has eight hex digits and comes back as -1, the same 32 bits read as
// signed; "$100000000" has nine significant digits and is refused, while "$000000001" is accepted
// because leading zeros are not counted. Spaces are allowed only before the number: a tab, a space
// after the sign and a trailing space all refuse.
const Case kCases[] = {
    {"Digit", "7", 7},
    {"LeadingZeros", "000250", 250},
    {"LeadingSpaces", "   42", 42},
    {"PlusSign", "+5", 5},
    {"MinusSign", "-5", -5},
    {"LargestInt32", "2147483647", 2147483647},
    {"SmallestInt32", "-2147483648", INT32_MIN},
    {"DollarHex", "$1F", 31},
    {"LowerXHex", "x1f", 31},
    {"UpperXHex", "X1F", 31},
    {"ZeroXHex", "0x7fff", 32767},
    {"ZeroUpperXHex", "0XFF", 255},
    {"EightHexDigitsWrap", "$FFFFFFFF", -1},
    {"HexLeadingZerosNotCounted", "$000000001", 1},
    {"Empty", "", std::nullopt},
    {"OnlySpaces", "   ", std::nullopt},
    {"TrailingSpace", "5 ", std::nullopt},
    {"Tab", "\t5", std::nullopt},
    {"TooLarge", "2147483648", std::nullopt},
    {"TooSmall", "-2147483649", std::nullopt},
    {"HugeDigitString", "99999999999999999999999", std::nullopt},
    {"SignAlone", "-", std::nullopt},
    {"SpaceAfterSign", "- 5", std::nullopt},
    {"DecimalPoint", "1.5", std::nullopt},
    {"HexPrefixAlone", "$", std::nullopt},
    {"ZeroXAlone", "0x", std::nullopt},
    {"NineHexDigits", "$100000000", std::nullopt},
    {"SignedHex", "-$10", std::nullopt},
    {"HexDigitInDecimal", "1F", std::nullopt},
    {"Letter", "a", std::nullopt},
    {"Nul", std::string_view("5\0", 2), std::nullopt},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StrToIntTest : public testing::TestWithParam<Case> {};

// Comparing optionals checks both presence and value, so a wrong number and a wrong nullopt both
// fail.
TEST_P(StrToIntTest, ConvertsWholeTextOrNothing) {
  EXPECT_EQ(TryStrToInt(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StrToIntSlotCharacterTest, OnlyTheTenDigitsConvert) {
  // The loop covers all 256 values, including those above 127 that become negative as a signed
  // char.
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    const bool isDigit = ch >= '0' && ch <= '9';
    // A view of length one keeps the NUL byte as a one-character text instead of an empty string.
    EXPECT_EQ(TryStrToInt(std::string_view(&ch, 1)).has_value(), isDigit) << "byte " << c;
  }
}

}  // namespace
