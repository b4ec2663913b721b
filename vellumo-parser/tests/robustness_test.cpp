// Hostile and oversized inputs: each gives a documented message or a tree.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "parser_test_support.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/test_support/texts.hpp"

namespace vellumo::parser {
namespace {

using test_support::repeated;
using test_support::with_front_matter;
using testing::parse_error;

// Each body is a run of very long lines that must still parse. The heading "1 A" is put in front
// of every case, so a tree with exactly one child means each long line stayed inside that section
// and none became a heading of its own.
TEST(Robustness, OversizedButValidLinesGiveATree) {
    const std::string word = std::string(10'000, 'w');
    // Each "1." is two characters, so the line is 10,000 characters long, the same length as
    // `word`.
    const std::string dotted = repeated("1.", 5'000);  // 10,000 characters, no space
    const std::string cases[] = {
        repeated(word + "\n", 200),
        repeated(dotted + "\n", 200),
        dotted + "\n\n" + dotted + "\n",
        "- " + repeated("- ", 4'998) + "x\n",
        repeated("\xd9\xa1" + repeated(".\xd9\xa1", 4'999) + "\n", 200),
    };
    for (const auto& content : cases) {
        // with_front_matter places the body after the front matter, so the "1 A" heading opens the
        // body and `content` follows the blank line below it.
        const auto document = parse_document(with_front_matter("1 A\n\n" + content));
        // gtest evaluates the streamed text only when the assertion fails, so error() is read only
        // when the parse did not give a tree.
        ASSERT_TRUE(document.has_value()) << document.error().message;
        ASSERT_EQ(document->children.size(), 1u);
    }
}

TEST(Robustness, OversizedInvalidLinesGiveTheirMessage) {
    struct Case {
        std::string body;
        std::string message;
    };
    const Case cases[] = {
        {repeated("1.", 4'990) + "1 Title\n\n", "Line 6: Section nesting too deep."},
        {"\xd9\xa1" + repeated(".\xd9\xa1", 4'990) + " Title\n\n", "invalid digit found in string"},
        {repeated("9", 9'990) + " Title\n\n", "number too large to fit in target type"},
        {"1 A\n\n" + std::string(9'990, ' ') + "- deep\n",
         "Line 8: Nested bullet list maximum depth is 3 levels (0..2 indentation levels)."},
        {"1 A\n\n" + repeated("\xe3\x80\x80", 3'334) + "- deep\n",
         "Line 8: Nested bullet list maximum depth is 3 levels (0..2 indentation levels)."},
        {"1 A\n\n" + repeated("9", 9'990) + ") item\n", "number too large to fit in target type"},
        {"1 A\n\n1) a\n\xe0\xa5\xa8) b\n", "invalid digit found in string"},
        {"1 A\n\n" + std::string(9'999, ' ') + "x\n", "Line 8: Paragraphs must not start with whitespace."},
    };
    // The bodies run to about 10,000 bytes, so only their first 40 are shown to label a failure.
    for (const auto& c : cases) EXPECT_EQ(parse_error(with_front_matter(c.body)), c.message) << c.body.substr(0, 40);
}

// The messages the parser can give, as prefixes; anything else is a fault.
bool is_documented_message(const std::string& message) {
    // Three messages come without a "Line N:" prefix: cover validation errors and the two
    // number-conversion texts.
    const std::vector<std::string> unprefixed = {
        "Cover validation error: ",
        "number too large to fit in target type",
        "invalid digit found in string",
    };
    for (const auto& start : unprefixed)
        if (message.starts_with(start)) return true;
    if (!message.starts_with("Line ")) return false;
    const std::size_t colon = message.find(": ");
    // A message that names a failed match is treated as undocumented, even when it is well formed.
    return colon != std::string::npos && message.find_first_not_of("0123456789", 5) == colon &&
           message.find("Could not match") == std::string::npos;
}

// Every section's level is the count of its number's components.
void expect_consistent_tree(const ast::Document& document) {
    EXPECT_EQ(document.type, "document");
    EXPECT_EQ(document.node_id, "doc");
    // Every tree built from a source must carry a cover; the ASSERT ends this helper, not the
    // calling test.
    ASSERT_TRUE(document.cover.has_value());
    for (const ast::Node& node : document.children) {
        const auto* section = node.get_if<ast::SectionNode>();
        ASSERT_NE(section, nullptr);
        // Trailing dots are stripped before counting and before building the id. For "1.2.", the
        // stripped form is "1.2", which has one dot, so the level is 2 and the id is "sec-1.2".
        std::string normalised = section->number;
        while (!normalised.empty() && normalised.back() == '.') normalised.pop_back();
        const auto components = 1 + std::count(normalised.begin(), normalised.end(), '.');
        EXPECT_EQ(section->level, components) << section->number;
        EXPECT_EQ(section->node_id, "sec-" + normalised);
    }
}

// Sources stitched together from fragments that the rules care about, including
// control bytes, foreign digits, white space of other scripts and broken UTF-8.
TEST(Robustness, RandomSourcesGiveADocumentedMessageOrATree) {
    // "\n" is listed twice, so the uniform pick draws a single line feed twice as often as any
    // other fragment.
    const std::vector<std::string> fragments = {
        "\n",
        "\n",
        "\n\n",
        " ",
        "  ",
        "-",
        "- ",
        ")",
        ".",
        ":",
        "1",
        "2",
        "0",
        "1.",
        "1.1 ",
        "1) ",
        "2) ",
        "x",
        "Title",
        " Author: A",
        " Version: v2026.04.19",
        " Language: en",
        " note",
        "\xd9\xa1",
        "\xc2\xa0",
        "\xe3\x80\x80",
        "\xc2\x85",
        "\x01",
        "\x7f",
        "\x0b",
        "\t",
        "\r",
        "\xff",
        "\xc3",
        "\xe2\x82\xac",
    };
    // The fixed seed gives the same 3,000 sources on every run, so any failure can be reproduced.
    std::mt19937 random(20260419);
    std::uniform_int_distribution<std::size_t> pick(0, fragments.size() - 1);
    std::uniform_int_distribution<int> length(0, 60);
    int trees = 0;
    for (int round = 0; round < 3'000; ++round) {
        // Even rounds start from valid front matter and one section, which lets random text still
        // yield trees. Odd rounds start from nothing, so the front matter itself is random.
        std::string source = round % 2 == 0 ? with_front_matter("1 A\n\n") : "";
        // Between 0 and 60 fragments are appended, so a source may consist of nothing but the
        // prefix, or be empty.
        for (int i = length(random); i > 0; --i) source += fragments[pick(random)];
        const auto document = parse_document(source);
        if (document) {
            ++trees;
            expect_consistent_tree(*document);
        } else {
            EXPECT_TRUE(is_documented_message(document.error().message)) << document.error().message;
        }
    }
    // At least one source must parse, so that the tree checks actually ran and the test did not
    // pass only on error messages.
    EXPECT_GT(trees, 0);
}

}  // namespace
}  // namespace vellumo::parser
