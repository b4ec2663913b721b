/*
 * Implements the helpers declared in parser_test_support.hpp. parse_error reduces a parse to its
 * error message. outline walks the parsed document's children, then each section's blocks, then
 * nested items, and writes one indented line per node. A node kind the walk does not expect is
 * written as "unexpected" plus its type tag instead of being skipped, so a test comparing outlines
 * sees it.
 */
#include "parser_test_support.hpp"

#include <gtest/gtest.h>

#include "vellumo/parser.hpp"

namespace vellumo::parser::testing {

namespace {

// The text in double quotes, with line feeds shown as \n so an outline line stays one line.
std::string in_quotes(std::string_view text) {
    // Only line feeds are escaped; quotes and backslashes inside the text are copied as they are.
    std::string out = "\"";
    for (const char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

// Each nesting level adds two spaces. Top-level items start at depth 2, one level under their list
// line.
void describe_items(std::string& out, const ast::ItemList& items, int depth) {
    for (const auto& item : items) {
        out += std::string(2 * depth, ' ') + "item " + item.node_id + " " + in_quotes(item.text) + "\n";
        describe_items(out, item.children, depth + 1);
    }
}

void describe_block(std::string& out, const ast::Node& node) {
    if (const auto* paragraph = node.get_if<ast::Paragraph>()) {
        out += "  paragraph " + paragraph->node_id + " " + in_quotes(paragraph->text) + "\n";
    } else if (const auto* bullets = node.get_if<ast::BulletList>()) {
        out += "  bullet_list " + bullets->node_id + "\n";
        describe_items(out, bullets->items, 2);
    } else if (const auto* ordered = node.get_if<ast::OrderedList>()) {
        out += "  ordered_list " + ordered->node_id + "\n";
        describe_items(out, ordered->items, 2);
    } else {
        out += std::string("  unexpected ") + ast::node_type_tag(node) + "\n";
    }
}

}  // namespace

std::string parse_error(std::string_view source) {
    const auto result = parse_document(std::string(source));
    if (result) return "<no error>";
    // A failed check records a test failure but still returns the message, so the caller's
    // comparison runs too.
    EXPECT_TRUE(result.error().causes.empty()) << result.error().message;
    return result.error().message;
}

std::string outline(std::string_view source) {
    const auto result = parse_document(std::string(source));
    // A failed parse yields the bare message, so one expected string can stand for either outcome.
    if (!result) return result.error().message;
    std::string out;
    for (const ast::Node& node : result->children) {
        const auto* section = node.get_if<ast::SectionNode>();
        if (!section) {
            out += std::string("unexpected ") + ast::node_type_tag(node) + "\n";
            continue;
        }
        // The line shows "none" when the section carries no source position.
        out += "section " + section->number + " " + in_quotes(section->title) +
               " level=" + std::to_string(section->level) + " id=" + section->node_id +
               " line=" + (section->source ? std::to_string(section->source->line) : "none") + "\n";
        for (const ast::Node& block : section->children) describe_block(out, block);
    }
    return out;
}

}  // namespace vellumo::parser::testing
