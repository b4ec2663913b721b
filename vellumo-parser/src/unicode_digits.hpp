#pragma once

// Unicode decimal digits: the characters that "\d" of the format's patterns accepts.

namespace vellumo::parser {

// True for the characters of general category Nd (decimal digit) in Unicode
// 14.0, the version of the regular-expression engine the patterns were first
// run with (PCRE2 10.42); a test compares every code point with that engine.
bool is_decimal_digit(char32_t cp);

}  // namespace vellumo::parser
