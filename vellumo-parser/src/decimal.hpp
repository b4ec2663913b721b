#pragma once

// Conversion of the digit runs that "\d" accepts (section number components,
// ordered item numbers) to unsigned 64-bit values.

#include <cstdint>
#include <string_view>

#include "vellumo/error.hpp"

namespace vellumo::parser {

// Bytes are read left to right; the first that is not an ASCII digit (a digit of
// another script) fails with "invalid digit found in string", the first digit
// that takes the value past 64 bits with "number too large to fit in target
// type". The messages carry no line prefix.
Result<std::uint64_t> parse_decimal(std::string_view digits);

}  // namespace vellumo::parser
