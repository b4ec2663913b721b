/*
 * Builds test inputs as text: a piece repeated some number of times, a body preceded by a title
 * and fixed front matter lines, and a source parsed into a tree, with a SupportError carrying the
 * parser's message when parsing fails.
 */
#include "vellumo/test_support/texts.hpp"

#include "vellumo/parser.hpp"
#include "vellumo/test_support/temp_dir.hpp"

namespace vellumo::test_support {

std::string repeated(std::string_view piece, std::size_t count) {
    std::string text;
    // Reserving piece.size() * count up front lets the loop append without regrowing; a count of 0
    // gives an empty string.
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

std::string with_front_matter(std::string_view body, std::string_view title) {
    return std::string(title) + "\n\n Author: A\n Version: v2026.04.19\n\n" + std::string(body);
}

ast::Document parse_or_throw(std::string_view source) {
    auto document = parser::parse_document(std::string(source));
    if (!document) throw SupportError("input does not parse: " + document.error().message);
    return std::move(*document);
}

}  // namespace vellumo::test_support
