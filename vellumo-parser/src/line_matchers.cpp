// Line matchers: the six patterns of the format, matched by hand.
//
// None of the patterns needs backtracking to find its match: every repeated
// item is followed by an item that it cannot match itself (digits by "." or
// ")", white space by "-" or by text, key characters by ":"), so the greedy
// run is the only one that can go on. The one exception is a white-space run
// followed by ".+" at the end of the subject, handled in `text_after_space`.

#include "line_matchers.hpp"

#include <cstddef>

#include "unicode_digits.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::parser {

namespace {

// A code point no character has, for bytes that begin no complete sequence.
constexpr char32_t undecodable = 0x110000;

struct Character {
    char32_t code_point;
    std::size_t length;  // in bytes
};

// The character at `pos`, which must be inside `subject`. A sequence cut short
// by the end of the subject, or a stray continuation byte, reads as one byte
// of no character, so invalid UTF-8 never leads outside the subject.
Character character_at(std::string_view subject, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(subject[pos]);
    if (lead < 0x80) return {lead, 1};
    const std::size_t length = text::utf8_sequence_length(lead);
    if (length == 0 || length > subject.size() - pos) return {undecodable, 1};
    char32_t code_point = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i)
        code_point = (code_point << 6) | (static_cast<unsigned char>(subject[pos + i]) & 0x3Fu);
    return {code_point, length};
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool is_white_space(char32_t cp) {
    if (cp < 0x80) return cp == ' ' || (cp >= '\t' && cp <= '\r');
    return text::is_unicode_whitespace(cp);
}

// The end of the run of "\d" characters that starts at `pos`.
std::size_t end_of_digits(std::string_view subject, std::size_t pos) {
    while (pos < subject.size()) {
        const Character c = character_at(subject, pos);
        if (!is_decimal_digit(c.code_point)) break;
        pos += c.length;
    }
    return pos;
}

// The run of "\s" characters that starts at a position.
struct SpaceRun {
    std::size_t end = 0;         // where it ends
    std::size_t count = 0;       // its length in characters
    std::size_t last_start = 0;  // where its last character starts, when count > 0
};

SpaceRun space_run(std::string_view subject, std::size_t pos) {
    SpaceRun run{pos, 0, pos};
    while (run.end < subject.size()) {
        const Character c = character_at(subject, run.end);
        if (!is_white_space(c.code_point)) break;
        run.last_start = run.end;
        run.end += c.length;
        ++run.count;
    }
    return run;
}

bool has_line_feed(std::string_view text) { return text.find('\n') != std::string_view::npos; }

// "\s+(.+)$" from `pos`: the capture of ".+", or nullopt. The white space
// takes all it can and ".+" the rest, which must hold no line feed. When
// nothing is left, the white space gives its last character back to ".+" if
// it has one to spare and that character is not a line feed.
std::optional<std::string_view> text_after_space(std::string_view subject, std::size_t pos) {
    const SpaceRun run = space_run(subject, pos);
    if (run.count == 0) return std::nullopt;
    if (run.end < subject.size()) {
        const std::string_view rest = subject.substr(run.end);
        if (has_line_feed(rest)) return std::nullopt;
        return rest;
    }
    if (run.count < 2 || subject[run.last_start] == '\n') return std::nullopt;
    return subject.substr(run.last_start);
}

// "\s*(.*)$" from `pos`: the capture of ".*", or nullopt. Giving white space
// back only adds white space before the rest, so the rest decides.
std::optional<std::string_view> text_after_optional_space(std::string_view subject, std::size_t pos) {
    const std::string_view rest = subject.substr(space_run(subject, pos).end);
    if (has_line_feed(rest)) return std::nullopt;
    return rest;
}

// Most lines start with an ASCII letter: these settle them from the first byte
// alone. A byte outside ASCII may start a digit or white space.
bool may_start_with_digit(std::string_view line) {
    return !line.empty() && (static_cast<unsigned char>(line.front()) >= 0x80 || is_ascii_digit(line.front()));
}

bool may_start_with_space_or_dash(std::string_view line) {
    if (line.empty()) return false;
    const auto first = static_cast<unsigned char>(line.front());
    return first >= 0x80 || first == '-' || is_white_space(first);
}

// The byte at `pos` is `expected` (and `pos` is inside the subject).
bool byte_is(std::string_view subject, std::size_t pos, char expected) {
    return pos < subject.size() && subject[pos] == expected;
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_key_character(char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == ' ' || c == '_' || c == '-'; }

// Exactly `count` "\d" characters from `pos`, which then moves past them.
bool take_digits(std::string_view subject, std::size_t& pos, std::size_t count) {
    for (std::size_t taken = 0; taken < count; ++taken) {
        if (pos >= subject.size()) return false;
        const Character c = character_at(subject, pos);
        if (!is_decimal_digit(c.code_point)) return false;
        pos += c.length;
    }
    return true;
}

}  // namespace

std::optional<LineMatch> match_heading(std::string_view line) {
    if (!may_start_with_digit(line)) return std::nullopt;
    std::size_t end = end_of_digits(line, 0);
    if (end == 0) return std::nullopt;
    // "(?:\.\d+)*": a dot counts only with a digit after it.
    while (byte_is(line, end, '.')) {
        const std::size_t digits_end = end_of_digits(line, end + 1);
        if (digits_end == end + 1) break;
        end = digits_end;
    }
    if (byte_is(line, end, '.')) ++end;
    const auto title = text_after_space(line, end);
    if (!title) return std::nullopt;
    return LineMatch{line.substr(0, end), *title};
}

std::optional<LineMatch> match_bullet(std::string_view line) {
    if (!may_start_with_space_or_dash(line)) return std::nullopt;
    const std::size_t dash = space_run(line, 0).end;
    if (!byte_is(line, dash, '-')) return std::nullopt;
    const auto text = text_after_space(line, dash + 1);
    if (!text) return std::nullopt;
    return LineMatch{line.substr(0, dash), *text};
}

std::optional<LineMatch> match_ordered_item(std::string_view line) {
    if (!may_start_with_digit(line)) return std::nullopt;
    const std::size_t end = end_of_digits(line, 0);
    if (end == 0 || !byte_is(line, end, ')')) return std::nullopt;
    const auto text = text_after_space(line, end + 1);
    if (!text) return std::nullopt;
    return LineMatch{line.substr(0, end), *text};
}

std::optional<LineMatch> match_cover_entry(std::string_view line) {
    if (line.empty() || !is_ascii_letter(line.front())) return std::nullopt;
    std::size_t colon = 1;
    while (colon < line.size() && is_key_character(line[colon])) ++colon;
    if (!byte_is(line, colon, ':')) return std::nullopt;
    const auto value = text_after_optional_space(line, colon + 1);
    if (!value) return std::nullopt;
    return LineMatch{line.substr(0, colon), *value};
}

bool is_version(std::string_view value) {
    std::size_t pos = 1;
    if (!byte_is(value, 0, 'v') || !take_digits(value, pos, 4) || !byte_is(value, pos++, '.') ||
        !take_digits(value, pos, 2) || !byte_is(value, pos++, '.') || !take_digits(value, pos, 2))
        return false;
    if (pos == value.size()) return true;
    // "(?:-\d+)?" must then reach the end.
    if (!byte_is(value, pos++, '-')) return false;
    const std::size_t end = end_of_digits(value, pos);
    return end > pos && end == value.size();
}

bool is_language(std::string_view value) {
    if (value.size() < 2 || value.size() > 8) return false;
    for (const char c : value)
        if (c < 'a' || c > 'z') return false;
    return true;
}

}  // namespace vellumo::parser
