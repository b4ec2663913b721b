#include "sections.hpp"

#include <algorithm>
#include <string>

#include "decimal.hpp"
#include "node_id.hpp"
#include "section_blocks.hpp"
#include "section_numbering.hpp"
#include "vellumo/text.hpp"

namespace vellumo::parser {

namespace {

std::string_view without_trailing_dots(std::string_view number) {
    while (!number.empty() && number.back() == '.') number.remove_suffix(1);
    return number;
}

Result<SectionComponents> to_components(std::string_view normalised) {
    SectionComponents components;
    components.reserve(static_cast<std::size_t>(std::count(normalised.begin(), normalised.end(), '.')) + 1);
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = normalised.find('.', start);
        auto component = parse_decimal(normalised.substr(start, dot - start));
        if (!component) return fail(std::move(component).error());
        components.push_back(*component);
        if (dot == std::string_view::npos) return components;
        start = dot + 1;
    }
}

struct SectionRead {
    ast::SectionNode section;
    std::size_t content_end = 0;  // the next heading line, or the number of lines
};

// Reads the heading on line `index`, a heading line, and the content below it.
Result<SectionRead> read_section(const BodyView& body, std::size_t index, SectionNumbering& numbering) {
    auto heading = body.match(body.patterns.heading, index);
    if (!heading) return fail(std::move(heading).error());
    const std::string_view number = (*heading)->group(1);
    const std::string_view normalised = without_trailing_dots(number);

    auto components = to_components(normalised);
    if (!components) return fail(std::move(components).error());
    if (auto recorded = numbering.record(*components, normalised, index); !recorded)
        return fail(std::move(recorded).error());

    auto content = parse_section_blocks(body, index + 1, number);
    if (!content) return fail(std::move(content).error());

    ast::SectionNode section;
    section.number = number;
    section.title = text::trim((*heading)->group(2));
    section.level = static_cast<std::uint8_t>(components->size());
    section.children = std::move(content->blocks);
    // The tree lives for the whole run; spare capacity would only add to its size.
    section.children.shrink_to_fit();
    section.node_id = section_id(normalised);
    section.source = ast::SourceRef{index + 1};
    return SectionRead{std::move(section), content->end};
}

}  // namespace

Result<std::vector<ast::Node>> parse_body(const BodyView& body) {
    std::vector<ast::Node> sections;
    SectionNumbering numbering;
    std::size_t index = body.start;
    while (index < body.size()) {
        if (text::is_blank(body[index])) {
            ++index;
            continue;
        }
        auto is_heading = body.is_heading_line(index);
        if (!is_heading) return fail(std::move(is_heading).error());
        if (!*is_heading) return fail_at_line(index, "Content outside sections is not allowed.");
        auto read = read_section(body, index, numbering);
        if (!read) return fail(std::move(read).error());
        sections.emplace_back(std::move(read->section));
        index = read->content_end;
    }
    return sections;
}

}  // namespace vellumo::parser
