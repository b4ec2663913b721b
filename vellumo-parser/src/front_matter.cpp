#include "front_matter.hpp"

#include "cover_lines.hpp"
#include "vellumo/text.hpp"

namespace vellumo::parser {

namespace {

std::size_t skip_blank_lines(const SourceLines& lines, std::size_t index, std::size_t end) {
    while (index < end && text::is_blank(lines[index])) ++index;
    return index;
}

// The index after the run of non-blank lines that starts at `index`.
std::size_t end_of_paragraph(const SourceLines& lines, std::size_t index, std::size_t end) {
    while (index < end && !text::is_blank(lines[index])) ++index;
    return index;
}

Result<void> check_title_paragraph(const SourceLines& lines, std::size_t first, std::size_t end) {
    if (first == end) return fail("Line 1: Missing Title Paragraph (line 1 must be Title).");
    for (std::size_t index = first; index < end; ++index)
        if (begins_with_space(lines[index]))
            return fail("Line 1: Title Paragraph lines must not start with whitespace.");
    if (end - first > 2)
        return fail("Line 1: Title Paragraph may contain maximum 2 lines (title + optional subtitle).");
    return {};
}

}  // namespace

Result<FrontMatter> parse_front_matter(const SourceLines& lines, std::size_t front_end, const Patterns& patterns) {
    FrontMatter front;

    const std::size_t title_first = skip_blank_lines(lines, 0, front_end);
    const std::size_t title_end = end_of_paragraph(lines, title_first, front_end);
    if (auto checked = check_title_paragraph(lines, title_first, title_end); !checked)
        return fail(std::move(checked).error());
    front.title = lines[title_first];
    if (title_end - title_first == 2) front.subtitle = std::string(lines[title_first + 1]);

    // A description starts at the next non-blank line unless that line is
    // indented, which makes it the first cover line.
    std::size_t cover_first = skip_blank_lines(lines, title_end, front_end);
    if (cover_first < front_end && !begins_with_space(lines[cover_first])) {
        const std::size_t description_end = end_of_paragraph(lines, cover_first, front_end);
        front.description = std::string(joined_lines(lines, cover_first, description_end - 1));
        cover_first = description_end;
    }

    auto metadata = read_cover_lines(lines, cover_first, front_end, patterns);
    if (!metadata) return fail(std::move(metadata).error());
    front.metadata = *std::move(metadata);
    return front;
}

}  // namespace vellumo::parser
