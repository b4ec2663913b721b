/*
 * Tests outline_sidecar, which parses sidecar YAML into the entries of its reclassify and
 * injections lists and records where each entry and key is written, along with the byte span of
 * each numeric position value. Table-driven suites check 1-based line and column places and the
 * spans a rewrite could replace. Single tests cover null and text values, malformed YAML, oddly
 * shaped entries, and agreement with read_sidecar. Each check runs outline_sidecar on a string,
 * then looks entries up through entry_of, find_key or position.
 */
#include "vellumo/sidecar_outline.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "read_sidecar.hpp"
#include "test_printers.hpp"

namespace vellumo::inject {
namespace {

// Any list name other than "reclassify" selects the injections list, so a misspelt list name in a
// table row silently reads injections.
const OutlinedEntry& entry_of(const SidecarOutline& outline, std::string_view list, std::size_t index) {
    const auto& entries = list == "reclassify" ? outline.reclassify : outline.injections;
    return entries.at(index);
}

// ---------------------------------------------------------------------------
// Where keys are written: line and column of a key of an entry or its target.

struct KeyPlaceCase {
    const char* name;
    std::string yaml;
    std::string_view list;
    std::size_t index;
    std::string key;  // "" for the entry itself
    // Lines and columns are 1-based: in "  - type: note" the key type sits at column 5, after two
    // spaces, a dash and a space.
    std::size_t line;
    std::size_t column;
};

VELLUMO_PRINT_CASE_BY_NAME(KeyPlaceCase)

class KeyPlaceTest : public ::testing::TestWithParam<KeyPlaceCase> {};

TEST_P(KeyPlaceTest, NamesTheLineAndColumn) {
    const auto& param = GetParam();
    const auto outline = outline_sidecar(param.yaml);
    ASSERT_TRUE(outline.has_value()) << outline.error().message;
    const OutlinedEntry& entry = entry_of(*outline, param.list, param.index);
    // The entry's own place is the default when no key is named; the cases expect it to equal the
    // place of the entry's first key, (3, 5) for both the reclassify entry and its type key.
    SidecarPlace place = entry.place;
    if (!param.key.empty()) {
        const OutlinedKey* key = entry.find_key(param.key);
        ASSERT_NE(key, nullptr) << param.key;
        // Only the key's own place is compared, not where its value starts.
        place = key->key;
    }
    EXPECT_EQ(place.line, param.line);
    EXPECT_EQ(place.column, param.column);
}

// The comment on the first line shifts every entry down one line. The second injection has a wider
// indent after its dash and a tagged quoted number, so these cases test places that do not follow
// from plain indentation.
const std::string block_sidecar =
    "# notes for the manual\n"
    "reclassify:\n"
    "  - type: note\n"
    "    target:\n"
    "      section: '2.3'\n"
    "      start_block: 1   # the warning paragraphs\n"
    "      end_block: 2\n"
    "injections:\n"
    "  - id: first\n"
    "    type: code_block\n"
    "    code: ls\n"
    "    target: {section: '1.2', after_block: 3}\n"
    "  -   type: tip\n"
    "      target:\n"
    "        section: \"1.2\"\n"
    "        after_paragraph: !!int \"4\"\n";

// In "    target: {section: '1.2', after_block: 3}" section starts at column 14 and after_block at
// 30, counting four spaces, "target: {" and "section: '1.2', ". In columns_count_characters, type
// reaches column 20 only if each accented letter counts as one column, although each takes two
// bytes in UTF-8. Column 15 in the next case is where type falls when the three leading bytes are
// not counted. Lists nested under a top-level structure key are outlined too, and CR LF counts as
// one line break.
INSTANTIATE_TEST_SUITE_P(
    Places, KeyPlaceTest,
    ::testing::Values(KeyPlaceCase{"reclassify_entry", block_sidecar, "reclassify", 0, "", 3, 5},
                      KeyPlaceCase{"reclassify_type", block_sidecar, "reclassify", 0, "type", 3, 5},
                      KeyPlaceCase{"reclassify_target", block_sidecar, "reclassify", 0, "target", 4, 5},
                      KeyPlaceCase{"reclassify_section", block_sidecar, "reclassify", 0, "section", 5, 7},
                      KeyPlaceCase{"reclassify_start", block_sidecar, "reclassify", 0, "start_block", 6, 7},
                      KeyPlaceCase{"reclassify_end", block_sidecar, "reclassify", 0, "end_block", 7, 7},
                      KeyPlaceCase{"injection_id", block_sidecar, "injections", 0, "id", 9, 5},
                      KeyPlaceCase{"injection_type", block_sidecar, "injections", 0, "type", 10, 5},
                      KeyPlaceCase{"flow_target_section", block_sidecar, "injections", 0, "section", 12, 14},
                      KeyPlaceCase{"flow_target_position", block_sidecar, "injections", 0, "after_block", 12, 30},
                      KeyPlaceCase{"wide_indent_entry", block_sidecar, "injections", 1, "type", 13, 7},
                      KeyPlaceCase{"tagged_position", block_sidecar, "injections", 1, "after_paragraph", 16, 9},
                      KeyPlaceCase{"columns_count_characters",
                                   "injections:\n  - {title: \"é ü\", type: note, target: {section: '1'}}\n",
                                   "injections", 0, "type", 2, 20},
                      KeyPlaceCase{"byte_order_mark_is_no_column",
                                   "\xEF\xBB\xBFinjections: [{type: note, target: {section: '1'}}]\n", "injections", 0,
                                   "type", 1, 15},
                      KeyPlaceCase{"structure_lists",
                                   "structure:\n  injections:\n    - type: note\n      target: {section: '1'}\n",
                                   "injections", 0, "target", 4, 7},
                      KeyPlaceCase{"crlf_lines", "injections:\r\n  - type: note\r\n    target: {section: '1'}\r\n",
                                   "injections", 0, "target", 3, 5}));

// ---------------------------------------------------------------------------
// The bytes of position numbers: only what spells the number, and only where
// rewriting it changes nothing else.

struct DigitsCase {
    const char* name;
    std::string yaml;
    std::string key;
    // The parsed number, which can differ from the span's text: hex 0x1f gives 31.
    std::uint64_t value;
    std::optional<std::string> digits;  // the text of the span, none when not rewritable
};

VELLUMO_PRINT_CASE_BY_NAME(DigitsCase)

class DigitsTest : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(DigitsTest, SpansTheNumberOnly) {
    const auto& param = GetParam();
    const auto outline = outline_sidecar(param.yaml);
    ASSERT_TRUE(outline.has_value()) << outline.error().message;
    ASSERT_FALSE(outline->injections.empty());
    // Every case reads only the first injection.
    const OutlinedPosition* position = outline->injections.front().position(param.key);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->value, param.value);
    // Whether a span exists must match before its text is compared, so a span where none is wanted
    // fails here.
    ASSERT_EQ(position->digits.has_value(), param.digits.has_value());
    if (param.digits) {
        const std::string_view text(param.yaml);
        // The span holds byte offsets into the YAML text, begin inclusive and end exclusive, so
        // the substring is exactly the bytes a rewrite would replace.
        EXPECT_EQ(text.substr(position->digits->begin, position->digits->end - position->digits->begin), *param.digits);
    }
}

// Appends the given lines under a target that already names section '1', so each case writes its
// position keys at the six-space indent of that mapping.
std::string with_target(const std::string& target) {
    return "injections:\n  - type: note\n    target:\n      section: '1'\n" + target;
}

// Spans cover only the number's characters, never its tag, quotes, anchor or trailing comment. No
// span is expected where the bytes do not spell the digits, as with an escape in a double-quoted
// string. Nor is one expected where rewriting would also change another entry, as with an anchored
// value that a later alias shares. The same anchor used only once still gets a span. With a
// duplicate key, the last occurrence supplies both the value and the span.
INSTANTIATE_TEST_SUITE_P(
    Spans, DigitsTest,
    ::testing::Values(
        DigitsCase{"plain", with_target("      after_block: 12\n"), "after_block", 12, "12"},
        DigitsCase{"plain_with_comment", with_target("      after_block: 7 # seven\n"), "after_block", 7, "7"},
        DigitsCase{"hex", with_target("      after_block: 0x1f\n"), "after_block", 31, "0x1f"},
        DigitsCase{"tagged_double_quoted", with_target("      after_block: !!int \"5\"\n"), "after_block", 5, "5"},
        DigitsCase{"tagged_single_quoted", with_target("      after_list: !!int '6'\n"), "after_list", 6, "6"},
        DigitsCase{"escaped_digit", with_target("      after_block: !!int \"\\x35\"\n"), "after_block", 5,
                   std::nullopt},
        DigitsCase{"anchored_and_shared",
                   "injections:\n  - {type: note, target: {section: '1', after_block: &n 2}}\n"
                   "  - {type: note, target: {section: '1', after_block: *n}}\n",
                   "after_block", 2, std::nullopt},
        DigitsCase{"anchored_once", with_target("      after_block: &n 2\n"), "after_block", 2, "2"},
        DigitsCase{"last_of_two", with_target("      after_block: 1\n      after_block: 4\n"), "after_block", 4, "4"},
        DigitsCase{"flow", "injections: [{type: note, target: {section: '1', start_block: 3, end_block: 9}}]",
                   "end_block", 9, "9"}));

// A null value and a word are not read as positions, so neither key appears in positions.
TEST(SidecarOutlineTest, NullAndTextPositionsAreNone) {
    const auto outline = outline_sidecar(with_target("      after_block: ~\n      after_list: three\n"));
    ASSERT_TRUE(outline.has_value());
    EXPECT_TRUE(outline->injections.front().positions.empty());
}

// The message matches the one the injector's reader gives, so both report malformed input the same
// way.
TEST(SidecarOutlineTest, MalformedYamlFailsAsTheInjectorDoes) {
    const auto outline = outline_sidecar("injections: [\n");
    ASSERT_FALSE(outline.has_value());
    EXPECT_EQ(outline.error().message, "failed to parse sidecar YAML");
}

TEST(SidecarOutlineTest, EntriesOfTheWrongShapeStillHaveTheirPlace) {
    const auto outline = outline_sidecar("injections:\n  - just text\n  - type: note\n");
    ASSERT_TRUE(outline.has_value());
    ASSERT_EQ(outline->injections.size(), 2u);
    EXPECT_EQ(outline->injections[0].place.line, 2u);
    EXPECT_FALSE(outline->injections[1].find_key("target"));
    EXPECT_EQ(outline->injections[1].type, "note");
}

// The outline reads the values the injector reads.
TEST(SidecarOutlineTest, AgreesWithTheInjectorsReader) {
    // The added warning entry brings level, prepend and after_note set to zero, so a zero position
    // and the boolean flag are compared as well.
    const std::string yaml = block_sidecar +
                             "  - type: warning\n    level: CAUTION\n    target:\n"
                             "      section: '3'\n      prepend: true\n      after_note: 0\n";
    const auto outline = outline_sidecar(yaml);
    const auto read = read_sidecar(yaml);
    ASSERT_TRUE(outline.has_value());
    ASSERT_TRUE(read.has_value()) << read.error().message;
    ASSERT_EQ(outline->injections.size(), read->injections.size());
    for (std::size_t i = 0; i < read->injections.size(); ++i) {
        const InjectionSpec& spec = read->injections[i];
        const OutlinedEntry& entry = outline->injections[i];
        EXPECT_EQ(entry.type, spec.type);
        EXPECT_EQ(entry.id, spec.id);
        EXPECT_EQ(entry.level, spec.level);
        EXPECT_EQ(entry.section, spec.target.section);
        EXPECT_EQ(entry.prepend, spec.target.prepend);
        // Maps a missing position to nullopt so it compares equal to an unset optional from the
        // reader.
        const auto value = [&](const char* key) {
            const OutlinedPosition* position = entry.position(key);
            return position ? std::optional<std::uint64_t>(position->value) : std::nullopt;
        };
        EXPECT_EQ(value("after_block"), spec.target.after_block);
        EXPECT_EQ(value("after_paragraph"), spec.target.after_paragraph);
        EXPECT_EQ(value("after_note"), spec.target.after_note);
    }
    // Only the first reclassify entry's start_block is compared, and position() is dereferenced
    // without a check, so that entry must have the key.
    EXPECT_EQ(outline->reclassify.at(0).position("start_block")->value, read->reclassify.at(0).target.start_block);
}

}  // namespace
}  // namespace vellumo::inject
