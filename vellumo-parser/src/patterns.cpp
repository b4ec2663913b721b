#include "patterns.hpp"

#include "source_lines.hpp"

namespace vellumo::parser {

namespace {

// Prefilters: each looks at bytes the pattern must match and rejects a subject
// only when the pattern provably cannot match it. A non-ASCII first byte may
// start a Unicode digit or white-space character, so it always goes to the engine.

bool is_ascii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }
bool is_ascii_digit(char byte) { return byte >= '0' && byte <= '9'; }
bool is_ascii_letter(char byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }
bool is_ascii_white_space(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

// "^\d": the heading and ordered-item patterns.
bool may_start_with_digit(std::string_view subject) {
    return !subject.empty() && (!is_ascii(subject.front()) || is_ascii_digit(subject.front()));
}

// "^(\s*)-": the bullet pattern.
bool may_start_bullet(std::string_view subject) {
    if (subject.empty()) return false;
    const char first = subject.front();
    return !is_ascii(first) || first == '-' || is_ascii_white_space(first);
}

// "^[A-Za-z]" followed somewhere by ":": the cover-entry pattern.
bool may_be_cover_entry(std::string_view subject) {
    return !subject.empty() && is_ascii_letter(subject.front()) && subject.find(':') != std::string_view::npos;
}

}  // namespace

Result<Patterns> Patterns::compile() {
    auto heading = Pattern::compile("heading", heading_pattern_text, {.may_match = may_start_with_digit});
    if (!heading) return fail(heading.error());
    auto bullet = Pattern::compile("bullet", bullet_pattern_text, {.may_match = may_start_bullet});
    if (!bullet) return fail(bullet.error());
    auto ordered_item =
        Pattern::compile("ordered-item", ordered_item_pattern_text, {.may_match = may_start_with_digit});
    if (!ordered_item) return fail(ordered_item.error());
    auto cover_entry = Pattern::compile("cover-entry", cover_entry_pattern_text, {.may_match = may_be_cover_entry});
    if (!cover_entry) return fail(cover_entry.error());
    auto version = Pattern::compile("version", version_pattern_text);
    if (!version) return fail(version.error());
    auto language = Pattern::compile("language", language_pattern_text);
    if (!language) return fail(language.error());
    return Patterns{*std::move(heading), *std::move(bullet),  *std::move(ordered_item),
                    *std::move(cover_entry), *std::move(version), *std::move(language)};
}

Result<std::optional<PatternMatch>> match_on_line(const Pattern& pattern, std::string_view subject,
                                                  std::size_t index) {
    auto match = pattern.match(subject);
    if (!match) return fail(line_message(index, match.error().message));
    return match;
}

}  // namespace vellumo::parser
