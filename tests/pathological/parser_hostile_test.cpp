// Oversized TEXT sources: each parses into a tree of the expected shape or
// fails with the exact message for the offending line.

#include <gtest/gtest.h>

#include <string>

#include "hostile_inputs.hpp"
#include "vellumo/ast/json_writer.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/test_support/trees.hpp"

namespace vellumo::hostile {
namespace {

using parser::parse_document;

// Feeds the TEXT parser sources of several megabytes made by the hostile-input generators. Each
// test checks either the full shape of the resulting tree (node ids, numbers, levels and texts) or
// the exact one-line error. parse_error requires failures to carry no causes, and returns a marker
// on success so that an unexpected success shows up as a message mismatch. line_message builds the
// "Line N: rule" form that those errors take. The limits exercised are 10,000 characters per line,
// 255 components in a section number and three bullet levels.
constexpr std::size_t input_bytes = default_input_bytes;

// Uses EXPECT rather than ASSERT because the helper returns a value; a failed check still lets the
// caller compare the message.
std::string parse_error(std::string_view source) {
    auto document = parse_document(std::string(source));
    if (document) return "<no error>";
    EXPECT_TRUE(document.error().causes.empty());
    return document.error().message;
}

using test_support::section_at;

std::string line_message(std::size_t line, std::string_view rule) {
    return "Line " + std::to_string(line) + ": " + std::string(rule);
}

// Every line is one 10,000-letter word, exactly at the limit. Each becomes its own paragraph under
// the single section sec-1, with ids p-1-0, p-1-1 and so on.
TEST(HostileParser, OneWordOfTenThousandLettersPerLine) {
    const LongWords input = long_words(input_bytes, "w", 10'000);
    const auto document = parse_document(input.source);
    ASSERT_TRUE(document.has_value()) << document.error().message;
    ASSERT_EQ(document->children.size(), 1u);
    const ast::SectionNode& section = section_at(*document, 0);
    EXPECT_EQ(section.node_id, "sec-1");
    ASSERT_EQ(section.children.size(), input.words);
    const std::string word(10'000, 'w');
    for (std::size_t i = 0; i < input.words; ++i) {
        const auto& paragraph = section.children[i].as<ast::Paragraph>();
        ASSERT_EQ(paragraph.text, word) << i;
        ASSERT_EQ(paragraph.node_id, "p-1-" + std::to_string(i));
    }
}

// The limit counts characters, not bytes: a line of 10,000 two-byte letters is 20,000 bytes long
// and is still accepted.
TEST(HostileParser, LettersOfSeveralBytesCountOnceTowardsTheLimit) {
    const LongWords input = long_words(input_bytes, "\xc3\xa9", 10'000);  // é
    const auto document = parse_document(input.source);
    ASSERT_TRUE(document.has_value()) << document.error().message;
    const ast::SectionNode& section = section_at(*document, 0);
    ASSERT_EQ(section.children.size(), input.words);
    EXPECT_EQ(section.children.back().as<ast::Paragraph>().text, repeated("\xc3\xa9", 10'000));
}

// A single letter over the limit, on the very last line, is enough to fail the whole source, and
// the reported line number points at that line.
TEST(HostileParser, OneLetterOverTheLimitOnTheLastLineIsReported) {
    const LongWords input = long_words(input_bytes, "w", 10'001);
    EXPECT_EQ(parse_error(input.source), line_message(input.last_line, "Maximum line length is 10_000 characters."));
    // The line rules run over the whole file first, so they win over a title
    // paragraph of three lines at the top.
    EXPECT_EQ(parse_error("One\nTwo\n" + input.source),
              line_message(input.last_line + 2, "Maximum line length is 10_000 characters."));
}

// Lines made of dots and digits, even at full line length, are paragraph text. Each line's text
// comes back unchanged, in order, with consecutive paragraph ids.
TEST(HostileParser, LinesOfDotsAndDigitsUpToTheLimitAreParagraphText) {
    const DottedLines input = dotted_lines(input_bytes);
    const auto document = parse_document(input.source);
    ASSERT_TRUE(document.has_value()) << document.error().message;
    ASSERT_EQ(document->children.size(), 1u);
    const ast::SectionNode& section = section_at(*document, 0);
    ASSERT_EQ(section.children.size(), input.paragraphs.size());
    for (std::size_t i = 0; i < input.paragraphs.size(); ++i) {
        const auto& paragraph = section.children[i].as<ast::Paragraph>();
        ASSERT_EQ(paragraph.text, input.paragraphs[i]) << i;
        ASSERT_EQ(paragraph.node_id, "p-1-" + std::to_string(i));
    }
}

// The first 255 sections climb one level each, and each heading takes two lines of source. Section
// k therefore starts at first_body_line + 2 * (k - 1); for example section 3 starts four lines
// below the first body line.
TEST(HostileParser, SectionNumbersOf255ComponentsAreAccepted) {
    const DeepSections input = deep_sections(input_bytes, false);
    const auto document = parse_document(input.source);
    ASSERT_TRUE(document.has_value()) << document.error().message;
    ASSERT_EQ(document->children.size(), input.sections);
    for (std::size_t k = 1; k <= 255; ++k) {
        const ast::SectionNode& section = section_at(*document, k - 1);
        ASSERT_EQ(section.number, deep_number(k, 1));
        ASSERT_EQ(std::size_t{section.level}, k);
        ASSERT_EQ(section.node_id, "sec-" + deep_number(k, 1));
        ASSERT_EQ(section.source, ast::SourceRef{first_body_line + 2 * (k - 1)});
    }
    // Sections after the 255th stay at level 255 and vary only their last component, last = i -
    // 253, so i = 255 gives 2. Even values are written with a trailing dot, which the number keeps
    // but the node id drops.
    for (std::size_t i = 255; i < input.sections; ++i) {
        const ast::SectionNode& section = section_at(*document, i);
        const std::size_t last = i - 253;
        const std::string number = deep_number(255, last);
        ASSERT_EQ(section.number, last % 2 == 0 ? number + "." : number);
        ASSERT_EQ(section.node_id, "sec-" + number);
        ASSERT_EQ(std::size_t{section.level}, 255u);
        ASSERT_EQ(section.title, "T");
        ASSERT_TRUE(section.children.empty());
    }
}

// The number that is too deep sits on a line of its own, and the error reports that line.
TEST(HostileParser, SectionNumberOf256ComponentsIsTooDeep) {
    const DeepSections input = deep_sections(input_bytes, true);
    EXPECT_EQ(parse_error(input.source), line_message(input.too_deep_line, "Section nesting too deep."));
    // A number made of dots and ones up to the line limit.
    const std::string longest = repeated("1.", 4'998) + "1 T\n\n";
    EXPECT_EQ(parse_error(with_front_matter("1 A\n\n" + longest)),
              line_message(first_body_line + 2, "Section nesting too deep."));
}

// The nested items of one list of `units` units, checked against the unit
// shape: a (b (c, d), e), f.
void expect_unit_items(const ast::BulletList& list, std::size_t list_index, std::size_t units) {
    // Each unit uses six ids in the order a, b, c, d, e, f, so a is 6u, b is 6u + 1, d is 6u + 3
    // and f is 6u + 5. For u = 2, a ends in -12 and f in -17.
    ASSERT_EQ(list.node_id, "bl-1-" + std::to_string(list_index));
    // Only a and f are top-level items, so a list of `units` units has two top items per unit.
    ASSERT_EQ(list.items.size(), 2 * units);
    const std::string id_prefix = "li-1-b" + std::to_string(list_index) + "-";
    for (std::size_t u = 0; u < units; ++u) {
        const std::string n = std::to_string(u);
        const ast::ListItemNode& a = list.items[2 * u];
        const ast::ListItemNode& f = list.items[2 * u + 1];
        ASSERT_EQ(a.text, "a" + n);
        ASSERT_EQ(a.node_id, id_prefix + std::to_string(6 * u));
        ASSERT_EQ(a.children.size(), 2u);
        ASSERT_EQ(a.children[0].text, "b" + n);
        ASSERT_EQ(a.children[0].node_id, id_prefix + std::to_string(6 * u + 1));
        ASSERT_EQ(a.children[0].children.size(), 2u);
        ASSERT_EQ(a.children[0].children[0].text, "c" + n);
        ASSERT_EQ(a.children[0].children[1].text, "d" + n);
        ASSERT_EQ(a.children[0].children[1].node_id, id_prefix + std::to_string(6 * u + 3));
        ASSERT_TRUE(a.children[0].children[1].children.empty());
        ASSERT_EQ(a.children[1].text, "e" + n);
        ASSERT_TRUE(a.children[1].children.empty());
        ASSERT_EQ(f.text, "f" + n);
        ASSERT_EQ(f.node_id, id_prefix + std::to_string(6 * u + 5));
        ASSERT_TRUE(f.children.empty());
    }
}

TEST(HostileParser, ThreeLevelBulletListsNestTheirItems) {
    for (const std::size_t units : {std::size_t{3}, input_bytes / 60}) {  // many lists; one list of the whole size
        const BulletLists input = bullet_lists(input_bytes, units, "");
        const auto document = parse_document(input.source);
        ASSERT_TRUE(document.has_value()) << document.error().message;
        const ast::SectionNode& section = section_at(*document, 0);
        // Each list is followed by a "Between lists." paragraph. Paragraph ids count on their own,
        // so the paragraph after list l is p-1-l, whatever the list ids are.
        ASSERT_EQ(section.children.size(), 2 * input.lists);
        for (std::size_t l = 0; l < input.lists; ++l) {
            expect_unit_items(section.children[2 * l].as<ast::BulletList>(), l, units);
            const auto& paragraph = section.children[2 * l + 1].as<ast::Paragraph>();
            ASSERT_EQ(paragraph.text, "Between lists.");
            ASSERT_EQ(paragraph.node_id, "p-1-" + std::to_string(l));
        }
    }
}

TEST(HostileParser, BulletListsDeeperThanThreeLevelsGiveTheirMessage) {
    struct Case {
        std::string tail;
        std::size_t offending;  // lines below the tail's first line
        std::string rule;
    };
    const std::string depth = "Nested bullet list maximum depth is 3 levels (0..2 indentation levels).";
    const Case cases[] = {
        {"- top\n  - mid\n    - deep\n      - too deep\n", 3, depth},
        {"- top\n" + std::string(9'994, ' ') + "- far\n", 1, depth},  // 9,999 characters
        {"- top\n    - jump\n", 1, "Nested bullet list level jump is not allowed."},
        {"- top\n   - odd\n", 1, "Nested bullet indentation must use exact 2-space steps."},
        {"  - indented first\n- top\n", 0, "Invalid nested bullet structure."},
        // The indentation tests of every line run before the structure test.
        {"  - indented first\n- top\n      - too deep\n", 2, depth},
    };
    // Only the first case pays for a full-size input; the rest need only enough lines before the
    // tail to check the line number.
    bool first = true;
    for (const Case& c : cases) {
        // The first case runs at full size; the others check their message on a tenth.
        const BulletLists input = bullet_lists(first ? input_bytes : input_bytes / 10, 3, c.tail);
        first = false;
        EXPECT_EQ(parse_error(input.source), line_message(input.tail_line + c.offending, c.rule))
            << c.tail.substr(0, 30);
    }
}

// Each top section n is followed by sections n.1 and n.2. All three are direct children of the
// document, so index 3i holds the top section and 3i + 1 and 3i + 2 hold its subsections.
TEST(HostileParser, TensOfThousandsOfSectionsWithSubsections) {
    const ManySections input = many_sections(input_bytes);
    const auto document = parse_document(input.source);
    ASSERT_TRUE(document.has_value()) << document.error().message;
    ASSERT_EQ(document->children.size(), 3 * input.top_sections);
    for (std::size_t i = 0; i < input.top_sections; ++i) {
        const std::string n = std::to_string(i + 1);
        const ast::SectionNode& top = section_at(*document, 3 * i);
        const ast::SectionNode& items = section_at(*document, 3 * i + 1);
        const ast::SectionNode& steps = section_at(*document, 3 * i + 2);
        ASSERT_EQ(top.number, n);
        ASSERT_EQ(std::size_t{top.level}, 1u);
        ASSERT_EQ(top.children.at(0).as<ast::Paragraph>().text, "Text of section " + n + ".");
        ASSERT_EQ(items.node_id, "sec-" + n + ".1");
        ASSERT_EQ(std::size_t{items.level}, 2u);
        ASSERT_EQ(items.children.at(0).as<ast::BulletList>().items.at(0).children.at(0).text, "nested");
        ASSERT_EQ(steps.node_id, "sec-" + n + ".2");
        ASSERT_EQ(steps.children.at(0).as<ast::OrderedList>().items.size(), 2u);
    }

    // The JSON writer must cover the whole tree: it counts one section object per section and one
    // ordered list per group, and finds an id from the last group.
    const std::string json = ast::to_json(*document);
    EXPECT_TRUE(json.starts_with("{\n  \"type\": \"document\",\n")) << json.substr(0, 80);
    EXPECT_EQ(count_of(json, "\"type\": \"section\""), 3 * input.top_sections);
    EXPECT_EQ(count_of(json, "\"type\": \"ordered_list\""), input.top_sections);
    const std::string last = std::to_string(input.top_sections);
    EXPECT_NE(json.find("\"node_id\": \"li-" + last + ".2-o0-1\""), std::string::npos);
}

// The paragraph's lines are joined by newlines, so a paragraph of L lines holds L - 1 of them.
// Comparing with == inside EXPECT_TRUE keeps a failure from printing both multi-megabyte strings.
TEST(HostileParser, ParagraphOfOneHundredThousandLines) {
    const LongParagraph input = long_paragraph(input_bytes);
    const auto document = parse_document(input.source);
    ASSERT_TRUE(document.has_value()) << document.error().message;
    ASSERT_EQ(document->children.size(), 1u);
    const ast::SectionNode& section = section_at(*document, 0);
    ASSERT_EQ(section.children.size(), 1u);
    const auto& paragraph = section.children[0].as<ast::Paragraph>();
    EXPECT_EQ(paragraph.node_id, "p-1-0");
    EXPECT_EQ(count_of(paragraph.text, "\n"), input.lines - 1);
    EXPECT_TRUE(paragraph.text == input.text);
}

}  // namespace
}  // namespace vellumo::hostile
