#pragma once

// Line matchers: the six patterns of the format, matched by hand.

#include <optional>
#include <string_view>

namespace vellumo::parser {

// Each matcher answers exactly as its regular expression (in patterns.hpp)
// does under the engine's settings there: "^" and "$" only at the ends of the
// subject, "." any character but a line feed, "\d" a Unicode decimal digit
// (unicode_digits.hpp) and "\s" a character with the Unicode White_Space
// property; captures are those of the leftmost, greedy match. The subject is
// valid UTF-8 where the parser calls them; on other bytes they still read
// nothing outside the subject, but their answers mean nothing. A differential
// test and a fuzz harness compare them with the engine.

// The two captures of a matching line, as slices of the subject.
struct LineMatch {
    std::string_view first;
    std::string_view second;
};

// ^(\d+(?:\.\d+)*\.?)\s+(.+)$   first: the section number, second: the title.
std::optional<LineMatch> match_heading(std::string_view line);

// ^(\s*)-\s+(.+)$               first: the indentation, second: the item text.
std::optional<LineMatch> match_bullet(std::string_view line);

// ^(\d+)\)\s+(.+)$              first: the item number, second: the item text.
std::optional<LineMatch> match_ordered_item(std::string_view line);

// ^([A-Za-z][A-Za-z0-9 _-]*):\s*(.*)$   first: the key, second: the value.
std::optional<LineMatch> match_cover_entry(std::string_view line);

// ^v\d{4}\.\d{2}\.\d{2}(?:-\d+)?$
bool is_version(std::string_view value);

// ^[a-z]{2,8}$
bool is_language(std::string_view value);

}  // namespace vellumo::parser
