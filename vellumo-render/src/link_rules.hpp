#pragma once

// The character rules that decide where a link token ends and which trailing
// characters stay outside the link. Shared by the public link functions and the
// linear link-start search, so both read the same rules.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "public_suffix.hpp"
#include "text_chars.hpp"

namespace vellumo::render::link_rules {

// Length of the link scheme ("https://", "http://", "mailto:") that starts at
// `pos`, or 0. Case-sensitive.
inline std::size_t scheme_length_at(std::string_view text, std::size_t pos) {
    if (text[pos] != 'h' && text[pos] != 'm') return 0;
    const std::string_view rest = text.substr(pos);
    for (const std::string_view scheme :
         {std::string_view("https://"), std::string_view("http://"), std::string_view("mailto:")})
        if (rest.starts_with(scheme)) return scheme.size();
    return 0;
}

// Length of the token-stop character at `pos` (white space, quote, apostrophe,
// "<", ">"), or 0 when the character there continues a token.
inline std::size_t token_stop_length_at(std::string_view text, std::size_t pos) {
    switch (text[pos]) {
        case '"':
        case '\'':
        case '<':
        case '>': return 1;
        default: return text_chars::whitespace_length_at(text, pos);
    }
}

// Which opening brackets the token holds; a closing bracket is only split off
// when its opening kind is absent from the token.
struct OpeningBrackets {
    bool paren = false;
    bool square = false;
    bool curly = false;
};

inline OpeningBrackets opening_brackets_in(std::string_view token) {
    return {token.find('(') != std::string_view::npos, token.find('[') != std::string_view::npos,
            token.find('{') != std::string_view::npos};
}

// Whether `c`, as the last character of the remaining token, belongs to the tail.
// Stripping never removes an opening bracket, so the brackets of the whole token
// answer for the remaining token at every step.
inline bool is_tail_char(char c, OpeningBrackets open) {
    switch (c) {
        case '!':
        case ',':
        case '.':
        case ':':
        case ';':
        case '?': return true;
        case ')': return !open.paren;
        case ']': return !open.square;
        case '}': return !open.curly;
        default: return false;
    }
}

// Characters allowed in a host: label characters and the dots between labels.
inline bool is_host_char(char c) { return text_chars::is_ascii_alnum(c) || c == '-' || c == '.'; }

// Two adjacent host characters that make an empty label or a label that
// begins or ends with "-".
inline bool is_bad_label_join(char first, char second) {
    return (first == '.' && (second == '.' || second == '-')) || (first == '-' && second == '.');
}

// Whether a label of ASCII lowercase letters is a known top-level domain: the
// list is lowercase and sorted, so the label is looked up as it stands,
// without the lowered copy that a label in any letter case needs.
inline bool is_known_lowercase_top_level_domain(std::string_view label) {
    const std::span<const std::string_view> labels = known_top_level_domains();
    return std::binary_search(labels.begin(), labels.end(), label);
}

// Whether the host ending at `host_end` ends in a label of two or more lowercase
// letters after a dot, which with `known_only` is also a known top-level
// domain. Only looks left until the first character that is not a lowercase
// letter, so scans for different host ends never overlap.
inline bool host_ends_in_top_label(std::string_view text, std::size_t host_end, bool known_only = false) {
    std::size_t start = host_end;
    while (start > 0 && text_chars::is_ascii_lower(text[start - 1])) --start;
    if (!(start > 0 && text[start - 1] == '.' && host_end - start >= 2)) return false;
    return !known_only || is_known_lowercase_top_level_domain(text.substr(start, host_end - start));
}

}  // namespace vellumo::render::link_rules
