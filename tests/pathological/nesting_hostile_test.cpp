// Admonitions nested by reclassify entries: every entry wraps the admonition
// that the entry before it made, together with the next paragraph. The parser
// never builds deep trees, but a sidecar can. The injector stops at 256 levels
// (every stage walks the tree recursively); up to that depth every stage works.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "hostile_inputs.hpp"
#include "vellumo/inject.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/render.hpp"

namespace vellumo::hostile {
namespace {

// Builds admonition trees of great depth by applying a sidecar of reclassify entries to a parsed
// source, then checks the injector, the tree and the renderer against them. nested_tree runs
// parsing and then strict injection in that order, and turns a failure of either into an
// exception, so a test stops at the first stage that breaks. The refusal test calls the injector
// itself, in lenient mode, so it can read the error's message and causes. The other two tests
// build exactly 256 levels and then walk or render the tree.
constexpr std::size_t input_bytes = default_input_bytes;

// Needs a source that parses; warnings are collected into a stream that is never read, so only a
// successful tree or the thrown error report matters.
ast::Document nested_tree(const NestedReclassify& input) {
    auto base = parser::parse_document(input.source);
    if (!base) throw std::runtime_error(base.error().message);
    std::ostringstream warnings;
    // The third argument is the strict flag, as inject_case in the scaling tool names it; true
    // makes any failed entry an error.
    auto final_tree = inject::inject_sidecar(*base, input.sidecar, true, warnings);
    if (!final_tree) throw std::runtime_error(format_error_report(final_tree.error()));
    return std::move(*final_tree);
}

// Returns a marker instead of failing, so an unexpected node type shows up as a readable mismatch
// in the assertion that uses it.
std::string paragraph_text(const ast::Node& node) {
    const auto* paragraph = node.get_if<ast::Paragraph>();
    return paragraph ? paragraph->text.str() : "<not a paragraph>";
}

// Even with strict off, the depth limit is a hard error and not a warning: the result has no tree,
// and the report names the entry and gives exactly one cause naming the section.
TEST(HostileNestingTree, NestingBeyond256LevelsIsRefused) {
    const NestedReclassify input = nested_reclassify(input_bytes);
    ASSERT_GT(input.depth, 256u);
    auto base = parser::parse_document(input.source);
    ASSERT_TRUE(base.has_value());
    std::ostringstream warnings;
    const auto result = inject::inject_sidecar(*base, input.sidecar, false, warnings);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message, "failed to apply reclassify #256 (note)");
    EXPECT_EQ(result.error().causes,
              std::vector<std::string>{"admonition nesting in section 1 would exceed 256 levels"});
}

TEST(HostileNestingTree, ReclassifyEntriesNestAdmonitionsOneLevelEach) {
    const NestedReclassify input = nested_reclassify_levels(256);
    const ast::Document final_tree = nested_tree(input);
    ASSERT_EQ(final_tree.children.size(), 1u);
    const auto& section = final_tree.children[0].as<ast::SectionNode>();
    ASSERT_EQ(section.children.size(), 1u);

    // Walked without recursion: entry i wraps the note of entry i - 1 and
    // paragraph i + 1.
    const ast::Node* node = &section.children[0];
    // Counts down from depth - 1 to 0 without wrapping the unsigned counter, because the outermost
    // note belongs to the last entry. For depth 256 the first node checked is inj-note-255, whose
    // second child reads "Block 256.".
    for (std::size_t entry = input.depth; entry-- > 0;) {
        const auto* note = node->get_if<ast::AdmonitionNode>();
        ASSERT_NE(note, nullptr) << entry;
        ASSERT_EQ(note->node_id, "inj-note-" + std::to_string(entry));
        ASSERT_EQ(note->level, "NOTE");
        ASSERT_EQ(note->children.size(), 2u);
        ASSERT_EQ(paragraph_text(note->children[1]), "Block " + std::to_string(entry + 1) + ".");
        node = &note->children[0];
    }
    // After the loop the innermost child must be the first paragraph, which no entry wrapped
    // beside another.
    EXPECT_EQ(paragraph_text(*node), "Block 0.");
}

// Each note renders its wrapped note before its own paragraph, so the paragraphs appear in page
// order from Block 0 up to Block depth, and there is one more paragraph than there are asides.
TEST(HostileNestingPage, TheRendererShowsEveryLevel) {
    const NestedReclassify input = nested_reclassify_levels(256);
    const ast::Document final_tree = nested_tree(input);
    const TempDir root;
    root.write("SIDECAR/sidecar.yaml", bare_page_settings());
    const std::string page = render::render_html(final_tree, root.path()).value();
    EXPECT_EQ(count_of(page, "<aside class=\"vlm-admonition vlm-admonition-note\">"), input.depth);
    EXPECT_EQ(count_of(page, "</aside>"), input.depth);
    EXPECT_EQ(count_of(page, "<p class=\"vlm-paragraph\">Block "), input.depth + 1);
    const std::size_t innermost = page.find("<p class=\"vlm-paragraph\">Block 0.</p>");
    ASSERT_NE(innermost, std::string::npos);
    EXPECT_LT(innermost, page.find("<p class=\"vlm-paragraph\">Block 1.</p>"));
    EXPECT_LT(page.find("<p class=\"vlm-paragraph\">Block 1.</p>"),
              page.find("<p class=\"vlm-paragraph\">Block " + std::to_string(input.depth) + ".</p>"));
}

}  // namespace
}  // namespace vellumo::hostile
