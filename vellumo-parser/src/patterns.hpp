#pragma once

// The six patterns of the TEXT format, compiled once per parse. The texts are
// kept as the format states them; Pattern::compile makes their "\s" exactly
// the Unicode White_Space characters.

#include <cstddef>
#include <optional>
#include <string_view>

#include "pattern.hpp"
#include "vellumo/error.hpp"

namespace vellumo::parser {

inline constexpr std::string_view heading_pattern_text = R"(^(\d+(?:\.\d+)*\.?)\s+(.+)$)";
inline constexpr std::string_view bullet_pattern_text = R"(^(\s*)-\s+(.+)$)";
inline constexpr std::string_view ordered_item_pattern_text = R"(^(\d+)\)\s+(.+)$)";
inline constexpr std::string_view cover_entry_pattern_text = R"(^([A-Za-z][A-Za-z0-9 _-]*):\s*(.*)$)";
inline constexpr std::string_view version_pattern_text = R"(^v\d{4}\.\d{2}\.\d{2}(?:-\d+)?$)";
inline constexpr std::string_view language_pattern_text = R"(^[a-z]{2,8}$)";

struct Patterns {
    Pattern heading;       // 1: section number, 2: title
    Pattern bullet;        // 1: indentation, 2: item text
    Pattern ordered_item;  // 1: item number, 2: item text
    Pattern cover_entry;   // 1: key, 2: value
    Pattern version;
    Pattern language;

    static Result<Patterns> compile();
};

// Matches `subject` (line `index` or a slice of it); an engine failure becomes
// an error that names the line.
Result<std::optional<PatternMatch>> match_on_line(const Pattern& pattern, std::string_view subject,
                                                  std::size_t index);

}  // namespace vellumo::parser
