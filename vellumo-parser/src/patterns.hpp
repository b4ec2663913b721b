#pragma once

// Patterns: the PCRE2 wrapper (Pattern) and the six pattern texts of the format.
//
// The program matches lines with the hand-written matchers of line_matchers.hpp;
// this engine is the reference they are tested against (the differential test,
// the line_patterns fuzz harness and the benchmarks link it, the program does not).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vellumo/error.hpp"

namespace vellumo::parser {

// A compiled regular expression (PCRE2, UTF-8, Unicode classes) with the
// matching semantics the parser relies on: "^" and "$" only at the ends of the
// subject, leftmost-first and greedy, "\d" Unicode-aware, and "\s" exactly the
// characters with the Unicode White_Space property.

// The capture groups of one match as slices of the subject; group 0 is the whole match.
class PatternMatch {
public:
    static constexpr std::size_t max_groups = 2;

    explicit PatternMatch(const std::array<std::string_view, max_groups + 1>& groups) : groups_(groups) {}

    std::string_view group(std::size_t number) const { return groups_.at(number); }

private:
    std::array<std::string_view, max_groups + 1> groups_;
};

struct PatternOptions {
    // The engine's backtracking budget per match; 0 keeps the engine default.
    std::uint32_t match_limit = 0;
};

// The text the engine compiles for the pattern `text`: the same pattern, with
// every white-space class ("\s", "\S", "\h", "\H", and inside brackets also
// [:space:], [:^space:], [:blank:], [:^blank:]) written out as the explicit
// characters of the Unicode White_Space property ("\h": those that are not
// vertical), because the engine's own classes also accept U+180E. Escapes
// ("\\s" stays a backslash and an s), quoting with "\Q...\E" and comments
// "(?#...)" are respected. Comments of the extended mode are not recognised.
std::string engine_pattern_text(std::string_view text);

class Pattern {
public:
    // `name` names the pattern in match failures. The engine compiles
    // `engine_pattern_text(text)`. A compile failure returns the engine's message.
    [[nodiscard]] static Result<Pattern> compile(std::string name, std::string_view text, PatternOptions options = {});

    Pattern(Pattern&&) noexcept;
    Pattern& operator=(Pattern&&) noexcept;
    ~Pattern();

    // The match of the whole pattern against `subject`, which must be valid UTF-8,
    // or nullopt when it does not match. An engine failure other than "no match"
    // (for example an exhausted match limit) is an error naming the pattern and
    // the engine's reason; it never turns into a silent "no match".
    // Not thread-safe: the match scratch space is reused between calls.
    [[nodiscard]] Result<std::optional<PatternMatch>> match(std::string_view subject) const;

private:
    struct Engine;
    explicit Pattern(std::unique_ptr<Engine> engine);

    std::unique_ptr<Engine> engine_;
};

// The six patterns of the TEXT format. The texts are kept as the format states
// them; Pattern::compile makes their "\s" exactly the Unicode White_Space characters.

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

    [[nodiscard]] static Result<Patterns> compile();
};

}  // namespace vellumo::parser
