// Front matter: the title paragraph, the description, the cover lines and the cover validation.

#include "front_matter.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "line_matchers.hpp"
#include "vellumo/internal/messages.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::parser {

// The title paragraph and the description.

namespace {

// Returns the first non-blank line in [index, end), or `end` when every line in between is blank.
std::size_t skip_blank_lines(const SourceLines& lines, std::size_t index, std::size_t end) {
    while (index < end && text::is_blank(lines[index])) ++index;
    return index;
}

// The index after the run of non-blank lines that starts at `index`.
std::size_t end_of_paragraph(const SourceLines& lines, std::size_t index, std::size_t end) {
    while (index < end && !text::is_blank(lines[index])) ++index;
    return index;
}

// The title paragraph is the run of non-blank lines found by the caller; `first == end` means no
// non-blank line was found before the body. At most two lines are allowed: the first is the title
// and the second the subtitle, so a three-line run fails with title_too_long.
[[nodiscard]] Result<void> check_title_paragraph(const SourceLines& lines, std::size_t first, std::size_t end) {
    if (first == end) return fail(ErrorKind::source_rule, messages::source::missing_title);
    for (std::size_t index = first; index < end; ++index)
        if (begins_with_space(lines[index])) return fail(ErrorKind::source_rule, messages::source::title_indented);
    if (end - first > 2) return fail(ErrorKind::source_rule, messages::source::title_too_long);
    return {};
}

}  // namespace

Result<FrontMatter> parse_front_matter(const SourceLines& lines, std::size_t front_end) {
    FrontMatter front;

    // `title_end` stops at the first blank line or at `front_end`, so a title that runs straight
    // into the body boundary still ends there.
    const std::size_t title_first = skip_blank_lines(lines, 0, front_end);
    const std::size_t title_end = end_of_paragraph(lines, title_first, front_end);
    if (auto checked = check_title_paragraph(lines, title_first, title_end); !checked)
        return forward_error(std::move(checked));
    front.title = lines[title_first];
    // For a two-line title only the first line becomes the title; the second is stored as the
    // subtitle.
    if (title_end - title_first == 2) front.subtitle = std::string(lines[title_first + 1]);

    // A description starts at the next non-blank line unless that line is
    // indented, which makes it the first cover line.
    std::size_t cover_first = skip_blank_lines(lines, title_end, front_end);
    if (cover_first < front_end && !begins_with_space(lines[cover_first])) {
        const std::size_t description_end = end_of_paragraph(lines, cover_first, front_end);
        // The paragraph's last line index is passed, which is `description_end - 1`.
        front.description = std::string(joined_lines(lines, cover_first, description_end - 1));
        // Cover reading then starts at the blank line after the description, because
        // read_cover_lines skips blanks. A second unindented paragraph after the description fails
        // there as an unindented cover line.
        cover_first = description_end;
    }

    // When nothing follows the title, `cover_first == front_end`; the loop reads no lines and
    // validation fails on the missing Author.
    auto metadata = read_cover_lines(lines, cover_first, front_end);
    if (!metadata) return forward_error(std::move(metadata));
    front.metadata = *std::move(metadata);
    return front;
}

// The cover lines and the cover validation.

namespace {

struct KnownKey {
    std::string_view lower;   // how it is recognised, in any letter case
    std::string_view stored;  // how it is stored
};

// Keys match case-insensitively and are stored under one spelling, so "AUTHOR: x" is stored as
// "Author".
constexpr std::array<KnownKey, 5> known_keys{{
    {"author", "Author"},
    {"version", "Version"},
    {"language", "Language"},
    {"status", "Status"},
    {"comments", "Comments"},
}};

const KnownKey* find_known_key(std::string_view key) {
    for (const KnownKey& known : known_keys)
        if (text::ascii_iequals(key, known.lower)) return &known;
    return nullptr;
}

// Checks run in this order: empty value, then unknown key, then duplicate. Duplicates are found by
// stored spelling, so "author" followed by "Author" is a duplicate.
[[nodiscard]] Result<void> add_entry(ast::TextMap& metadata, std::string_view key, std::string_view value,
                                     std::size_t index) {
    if (value.empty()) return fail_at_line(index, messages::source::empty_metadata, key);
    const KnownKey* known = find_known_key(key);
    if (!known) return fail_at_line(index, messages::source::unknown_metadata, key);
    const bool inserted = metadata.try_emplace(std::string(known->stored), value).second;
    if (!inserted) return fail_at_line(index, messages::source::duplicate_metadata, known->stored);
    return {};
}

// The value under `key`, or nullopt when it is missing or blank.
std::optional<std::string_view> present_value(const ast::TextMap& metadata, const std::string& key) {
    const auto found = metadata.find(key);
    if (found == metadata.end() || text::is_blank(found->second)) return std::nullopt;
    return found->second;
}

[[nodiscard]] Result<void> validate_cover(const ast::TextMap& metadata) {
    if (!present_value(metadata, "Author")) return fail(ErrorKind::source_rule, messages::source::missing_author);
    const auto version = present_value(metadata, "Version");
    if (!version) return fail(ErrorKind::source_rule, messages::source::missing_version);
    if (!is_version(*version)) return fail(ErrorKind::source_rule, messages::source::version_format);
    // Language is optional and is checked only when present. Status and Comments are not checked
    // here.
    const auto language = metadata.find("Language");
    if (language != metadata.end() && !is_language(language->second))
        return fail(ErrorKind::source_rule, messages::source::language_format);
    return {};
}

// Puts "\n" between texts and adds none at the end, e.g. {"a", "b"} becomes "a\nb".
std::string join_lines(const std::vector<std::string_view>& texts) {
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += texts[i];
    }
    return joined;
}

}  // namespace

Result<ast::TextMap> read_cover_lines(const SourceLines& lines, std::size_t first, std::size_t end) {
    ast::TextMap metadata;
    std::vector<std::string_view> comments;
    for (std::size_t index = first; index < end; ++index) {
        const std::string_view line = lines[index];
        if (text::is_blank(line)) continue;
        if (!begins_with_space(line)) return fail_at_line(index, messages::source::cover_line_unindented);
        // Not blank, so something other than a space follows the indentation.
        const std::string_view rest = line.substr(line.find_first_not_of(' '));
        const auto entry = match_cover_entry(rest);
        // An indented line that is not "key: value" is kept as a comment, e.g. "  see notes". A
        // line with a colon and an unknown key fails instead of becoming a comment.
        if (!entry) {
            comments.push_back(rest);
            continue;
        }
        const std::string_view key = text::trim(entry->first);
        const std::string_view value = text::trim(entry->second);
        if (auto added = add_entry(metadata, key, value, index); !added) return forward_error(std::move(added));
    }
    // Validation runs before "_comments" is added, so the comments are never validated. Its errors
    // carry no line number.
    if (auto valid = validate_cover(metadata); !valid) return forward_error(std::move(valid));
    // The "_comments" key is set only when at least one comment line was seen.
    if (!comments.empty()) metadata["_comments"] = join_lines(comments);
    return metadata;
}

}  // namespace vellumo::parser
