#include "decimal.hpp"

#include <limits>

namespace vellumo::parser {

Result<std::uint64_t> parse_decimal(std::string_view digits) {
    // The patterns never capture an empty run; the message covers other callers.
    if (digits.empty()) return fail("cannot parse integer from empty string");
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return fail("invalid digit found in string");
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (max - digit) / 10) return fail("number too large to fit in target type");
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace vellumo::parser
