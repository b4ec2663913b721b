/*
 * Checks parse_decimal on its own: leading zeros, the largest unsigned 64-bit value, and which
 * error is reported when one run holds both a non-ASCII digit and an overflow.
 */
#include "sections.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vellumo::parser {
namespace {

TEST(Decimal, ConvertsAsciiDigits) {
    const std::pair<std::string, std::uint64_t> cases[] = {
        {"0", 0},
        {"7", 7},
        {"007", 7},
        {"18446744073709551615", 18446744073709551615ULL},
        {"000000000000000000000000000018446744073709551615", 18446744073709551615ULL},
    };
    for (const auto& [digits, value] : cases) {
        const auto converted = parse_decimal(digits);
        ASSERT_TRUE(converted.has_value()) << digits;
        EXPECT_EQ(*converted, value) << digits;
    }
}

TEST(Decimal, Errors) {
    // The reported error is the one met first from the left. A foreign digit before the twenty
    // nines reports the digit, while after them the overflow is reached first. An empty run has
    // its own message.
    const std::pair<std::string, std::string> cases[] = {
        {"18446744073709551616", "number too large to fit in target type"},
        {"99999999999999999999", "number too large to fit in target type"},
        {"\xd9\xa1", "invalid digit found in string"},       // ARABIC-INDIC DIGIT ONE
        {"1\xef\xbc\x92", "invalid digit found in string"},  // FULLWIDTH DIGIT TWO
        {"\xe0\xa5\xa7"
         "99999999999999999999",
         "invalid digit found in string"},
        {"99999999999999999999\xe0\xa5\xa7", "number too large to fit in target type"},
        {"", "cannot parse integer from empty string"},
    };
    for (const auto& [digits, message] : cases) {
        const auto converted = parse_decimal(digits);
        ASSERT_FALSE(converted.has_value()) << digits;
        EXPECT_EQ(converted.error().message, message) << digits;
    }
}

}  // namespace
}  // namespace vellumo::parser
