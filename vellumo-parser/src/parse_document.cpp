// The driver: line rules, body boundary, front matter and body, assembled into the document.

#include "vellumo/parser.hpp"

#include <memory>
#include <utility>

#include "front_matter.hpp"
#include "lines.hpp"
#include "sections.hpp"

namespace vellumo::parser {

namespace {

ast::Document assemble(FrontMatter front, ast::NodeList sections) {
    ast::Document document;
    document.type = "document";
    document.node_id = "doc";
    document.cover = ast::CoverInfo{
        .type = "cover",
        .title = front.title,
        .subtitle = front.subtitle.value_or(""),
        .description = front.description.value_or(""),
        .metadata = front.metadata,
    };
    document.title = std::move(front.title);
    document.subtitle = std::move(front.subtitle);
    document.description = std::move(front.description);
    document.metadata = std::move(front.metadata);
    document.children = std::move(sections);
    return document;
}

}  // namespace

Result<ast::Document> parse_document(const ast::SharedText& source) {
    const SourceLines lines = split_lines(source);
    if (auto checked = check_line_rules(lines); !checked) return forward_error(std::move(checked));
    if (auto checked = check_utf8(lines); !checked) return forward_error(std::move(checked));

    const BodyBoundary boundary = find_body_boundary(lines);
    auto front = parse_front_matter(lines, boundary.front_end);
    if (!front) return forward_error(std::move(front));

    // The tree's paragraph and list item texts are parts of the source, and
    // its lists are in an arena of its own.
    const auto arena = std::make_shared<ast::Arena>();
    ReadingBuffers buffers;
    const BodyView body{.source = source,
                        .arena = arena,
                        .lines = lines,
                        .start = boundary.body_start,
                        .buffers = buffers};
    auto sections = parse_body(body);
    if (!sections) return forward_error(std::move(sections));

    return assemble(*std::move(front), *std::move(sections));
}

}  // namespace vellumo::parser
