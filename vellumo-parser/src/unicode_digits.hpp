#pragma once

// Unicode decimal digits: the characters that "\d" of the format's patterns accepts.

namespace vellumo::parser {

// True for a character of general category Nd (decimal digit) outside ASCII,
// looked up in a table of Unicode 14.0, the version of the regular-expression
// engine the patterns were first run with (PCRE2 10.42); a test compares
// every code point with that engine.
bool is_non_ascii_decimal_digit(char32_t cp);

// True for every character of general category Nd. ASCII, nearly every
// character of a source, is decided without a call.
inline bool is_decimal_digit(char32_t cp) {
    return cp < 0x80 ? cp >= '0' && cp <= '9' : is_non_ascii_decimal_digit(cp);
}

}  // namespace vellumo::parser
