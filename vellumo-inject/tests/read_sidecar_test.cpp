/*
 * Checks read_sidecar, which turns sidecar YAML text into a root holding the injections and
 * reclassify lists of InjectionSpec entries, or into an Error whose single cause carries the
 * detail. Each parameterized suite feeds its text through read_sidecar and compares either the
 * decoded entries or the whole Error, including its kind. The suites cover, in turn: which lists
 * are read, the decoder's type and value messages, how plain, quoted and tagged scalars resolve
 * for text and position fields, field-by-field decoding, and texts the YAML reader itself refuses.
 * The helpers with_target and with_field build a one-entry injections list, so that a case varies
 * only the part under test.
 */
#include "read_sidecar.hpp"

#include <gtest/gtest.h>

#include "test_printers.hpp"

#include <string>
#include <vector>

namespace vellumo::inject {
namespace {

// Keeps only each entry's type, in list order, so a comparison checks both which entries were read
// and their order; an absent or empty list gives an empty vector.
std::vector<std::string> types_of(const std::vector<InjectionSpec>& entries) {
    std::vector<std::string> types;
    for (const auto& entry : entries) types.push_back(entry.type);
    return types;
}

// ---------------------------------------------------------------------------
// Which lists are read: top-level keys before the `structure` mapping.

struct ListSourceCase {
    // Also the gtest parameter name, through the lambda at the end of each instantiation, so it
    // must be unique within its suite and hold only letters, digits and underscores.
    const char* name;
    std::string yaml;
    // Expected types of the injections entries, in order; empty where the list is absent, null, or
    // not taken from this source.
    std::vector<std::string> injections;
    std::vector<std::string> reclassify;
};

VELLUMO_PRINT_CASE_BY_NAME(ListSourceCase)

class ListSourceTest : public ::testing::TestWithParam<ListSourceCase> {};

// The reader's message is streamed into the assertion, so a case that fails to read shows why
// instead of only a false value.
TEST_P(ListSourceTest, ReadsTheExpectedLists) {
    const auto& param = GetParam();
    auto root = read_sidecar(param.yaml);
    ASSERT_TRUE(root.has_value()) << root.error().message;
    EXPECT_EQ(types_of(root->injections), param.injections);
    EXPECT_EQ(types_of(root->reclassify), param.reclassify);
}

// The cases fix these rules: a root that is no mapping, or an empty text, gives two empty lists
// rather than an error; each list is chosen on its own, and a top-level key, even one holding
// null, keeps the same list under structure from being read, while the other list may still come
// from structure; a repeated top-level key keeps its last value; tags are skipped; and each alias
// repeats the anchored entry once more.
INSTANTIATE_TEST_SUITE_P(
    Precedence, ListSourceTest,
    ::testing::Values(
        ListSourceCase{"render_and_metadata_only", "render:\n  theme: x\nmetadata:\n  author: me\n", {}, {}},
        ListSourceCase{"empty_text", "", {}, {}}, ListSourceCase{"comments_only", "# nothing here\n", {}, {}},
        ListSourceCase{"root_is_sequence", "- type: note\n", {}, {}},
        ListSourceCase{"root_is_scalar", "just text\n", {}, {}},
        ListSourceCase{"top_level_lists",
                       "injections:\n  - {type: note, target: {section: '1'}}\n"
                       "reclassify:\n  - {type: tip, target: {section: '1'}}\n",
                       {"note"},
                       {"tip"}},
        ListSourceCase{"null_injections_keep_structure_out",
                       "injections:\nstructure:\n  injections:\n    - {type: note, target: {section: '1'}}\n"
                       "  reclassify:\n    - {type: tip, target: {section: '1'}}\n",
                       {},
                       {"tip"}},
        ListSourceCase{"structure_used_without_top_level_keys",
                       "structure:\n  injections:\n    - {type: note, target: {section: '1'}}\n"
                       "  reclassify:\n    - {type: tip, target: {section: '1'}}\n",
                       {"note"},
                       {"tip"}},
        ListSourceCase{"top_level_wins_over_structure",
                       "injections:\n  - {type: figure, target: {section: '1'}}\n"
                       "structure:\n  injections:\n    - {type: note, target: {section: '1'}}\n",
                       {"figure"},
                       {}},
        ListSourceCase{"structure_not_a_mapping", "structure: [injections]\n", {}, {}},
        ListSourceCase{"structure_null", "structure:\n", {}, {}},
        ListSourceCase{"quoted_top_level_key",
                       "\"injections\": [{type: note, target: {section: '1'}}]\n",
                       {"note"},
                       {}},
        ListSourceCase{"tagged_root_and_structure",
                       "!config\nstructure: !part\n  injections: !list [{type: note, target: !t {section: '1'}}]\n",
                       {"note"},
                       {}},
        ListSourceCase{"entries_in_file_order",
                       "injections:\n  - {type: b, target: {section: '1'}}\n  - {type: a, target: {section: '1'}}\n",
                       {"b", "a"},
                       {}},
        ListSourceCase{"aliased_entries_repeat",
                       "injections:\n  - &e {type: note, target: {section: '1'}}\n  - *e\n  - *e\n",
                       {"note", "note", "note"},
                       {}},
        ListSourceCase{"repeated_top_level_key_last_wins",
                       "injections: [{type: a, target: {section: '1'}}]\n"
                       "injections: [{type: b, target: {section: '1'}}]\n",
                       {"b"},
                       {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Decoder messages, each the cause of "failed to extract injections from
// sidecar YAML".

struct DecodeErrorCase {
    // Also the gtest parameter name, so it must be unique within the suite and hold only letters,
    // digits and underscores.
    const char* name;
    std::string yaml;
    // The one cause expected under the fixed message, matched word for word.
    std::string cause;
};

VELLUMO_PRINT_CASE_BY_NAME(DecodeErrorCase)

class DecodeErrorTest : public ::testing::TestWithParam<DecodeErrorCase> {};

// The whole Error is compared, so the outer message, the single cause and the kind sidecar must
// all match; a second cause or a different kind fails the case.
TEST_P(DecodeErrorTest, FailsWithTheDecoderMessageAsCause) {
    const auto& param = GetParam();
    auto root = read_sidecar(param.yaml);
    ASSERT_FALSE(root.has_value());
    EXPECT_EQ(root.error(),
              Error("failed to extract injections from sidecar YAML", {param.cause}).with_kind(ErrorKind::sidecar));
}

// An injections list with one entry whose target is `target`.
std::string with_target(const std::string& target) {
    // The target text goes after "target: " on the entry's own line, so a flow mapping, a scalar
    // or a null can all be tried, and the entry's valid type keeps the failure on the target
    // alone.
    return "injections:\n  - type: note\n    target: " + target + "\n";
}

// An injections list with one entry holding `field` besides a valid type and target.
std::string with_field(const std::string& field) {
    // The field is indented four spaces, level with type and target, so it becomes one more key of
    // the same entry; it must fit on one line, since later lines would need their own indentation.
    return "injections:\n  - type: note\n    target: {section: '1'}\n    " + field + "\n";
}

// Beyond the wording, the cases show the decoder's order: injections is decoded before reclassify
// whatever their order in the file, a missing type is reported before a missing target, a missing
// section is reported before a bad target key, and otherwise the first bad field in file order
// wins. Numbers appear in their resolved form: "2." as `2.0`, "-0x10" as `-16`, "1e3" as `1000.0`.
INSTANTIATE_TEST_SUITE_P(
    Messages, DecodeErrorTest,
    ::testing::Values(
        DecodeErrorCase{"injections_mapping", "injections: {a: 1}\n", "invalid type: map, expected a sequence"},
        DecodeErrorCase{"injections_integer", "injections: 3\n", "invalid type: integer `3`, expected a sequence"},
        DecodeErrorCase{"reclassify_string", "reclassify: x\n", "invalid type: string \"x\", expected a sequence"},
        DecodeErrorCase{"injections_decoded_first", "reclassify: 1\ninjections: 2\n",
                        "invalid type: integer `2`, expected a sequence"},
        DecodeErrorCase{"entry_string", "injections: [x]\n",
                        "invalid type: string \"x\", expected struct InjectionSpec"},
        DecodeErrorCase{"entry_sequence", "injections: [[a]]\n",
                        "invalid type: sequence, expected struct InjectionSpec"},
        DecodeErrorCase{"entry_null", "injections: [~]\n", "missing field `type`"},
        DecodeErrorCase{"entry_without_type", "injections: [{target: {section: '1'}}]\n", "missing field `type`"},
        DecodeErrorCase{"entry_without_target", "injections: [{type: note}]\n", "missing field `target`"},
        DecodeErrorCase{"entry_without_type_or_target", "injections: [{comment: x}]\n", "missing field `type`"},
        DecodeErrorCase{"target_null", with_target("~"), "missing field `section`"},
        DecodeErrorCase{"target_empty", with_target("{}"), "missing field `section`"},
        DecodeErrorCase{"target_without_section", with_target("{prepend: true}"), "missing field `section`"},
        DecodeErrorCase{"target_string", with_target("'1'"), "invalid type: string \"1\", expected struct TargetSpec"},
        DecodeErrorCase{"target_sequence", with_target("[a]"), "invalid type: sequence, expected struct TargetSpec"},
        DecodeErrorCase{"section_integer", with_target("{section: 2}"), "invalid type: integer `2`, expected a string"},
        DecodeErrorCase{"section_float", with_target("{section: 2.1}"),
                        "invalid type: floating point `2.1`, expected a string"},
        DecodeErrorCase{"section_trailing_dot_is_float", with_target("{section: 2.}"),
                        "invalid type: floating point `2.0`, expected a string"},
        DecodeErrorCase{"section_null", with_target("{section: ~}"), "invalid type: unit value, expected a string"},
        DecodeErrorCase{"section_boolean", with_target("{section: true}"),
                        "invalid type: boolean `true`, expected a string"},
        DecodeErrorCase{"section_custom_tag_on_plain_float", with_target("{section: !num 2.1}"),
                        "invalid type: floating point `2.1`, expected a string"},
        DecodeErrorCase{"type_null", "injections: [{type: ~, target: {section: '1'}}]\n",
                        "invalid type: unit value, expected a string"},
        DecodeErrorCase{"type_sequence", "injections: [{type: [a], target: {section: '1'}}]\n",
                        "invalid type: sequence, expected a string"},
        DecodeErrorCase{"type_mapping", "injections: [{type: {a: 1}, target: {section: '1'}}]\n",
                        "invalid type: map, expected a string"},
        DecodeErrorCase{"text_integer", with_field("text: 5"), "invalid type: integer `5`, expected a string"},
        DecodeErrorCase{"width_unquoted", with_field("width: 300"), "invalid type: integer `300`, expected a string"},
        DecodeErrorCase{"first_bad_field_in_file_order", "injections: [{text: 1, type: ~, target: {section: '1'}}]\n",
                        "invalid type: integer `1`, expected a string"},
        DecodeErrorCase{"position_negative", with_target("{section: '1', after_paragraph: -1}"),
                        "invalid value: integer `-1`, expected usize"},
        DecodeErrorCase{"position_negative_hex", with_target("{section: '1', after_block: -0x10}"),
                        "invalid value: integer `-16`, expected usize"},
        DecodeErrorCase{"position_float", with_target("{section: '1', after_paragraph: 1.0}"),
                        "invalid type: floating point `1.0`, expected usize"},
        DecodeErrorCase{"position_exponent", with_target("{section: '1', after_block: 1e3}"),
                        "invalid type: floating point `1000.0`, expected usize"},
        DecodeErrorCase{"position_infinity", with_target("{section: '1', start_block: .inf}"),
                        "invalid type: floating point `inf`, expected usize"},
        DecodeErrorCase{"position_negative_infinity", with_target("{section: '1', start_block: -.Inf}"),
                        "invalid type: floating point `-inf`, expected usize"},
        DecodeErrorCase{"position_nan", with_target("{section: '1', end_node: .NaN}"),
                        "invalid type: floating point `NaN`, expected usize"},
        DecodeErrorCase{"position_string", with_target("{section: '1', after_block: '1'}"),
                        "invalid type: string \"1\", expected usize"},
        DecodeErrorCase{"position_boolean", with_target("{section: '1', to_block: false}"),
                        "invalid type: boolean `false`, expected usize"},
        DecodeErrorCase{"position_sequence", with_target("{section: '1', after_list: [1]}"),
                        "invalid type: sequence, expected usize"},
        DecodeErrorCase{"string_escaped_in_message", with_target("{section: '1', after_note: \"a\\\"b\\\\\\n\"}"),
                        "invalid type: string \"a\\\"b\\\\\\n\", expected usize"},
        DecodeErrorCase{"prepend_null", with_target("{section: '1', prepend: ~}"),
                        "invalid type: unit value, expected a boolean"},
        DecodeErrorCase{"prepend_string", with_target("{section: '1', prepend: 'yes'}"),
                        "invalid type: string \"yes\", expected a boolean"},
        DecodeErrorCase{"prepend_integer", with_target("{section: '1', prepend: 1}"),
                        "invalid type: integer `1`, expected a boolean"},
        DecodeErrorCase{"target_key_not_a_string", with_target("{section: '1', 1: x}"),
                        "invalid type: integer `1`, expected a string"},
        DecodeErrorCase{"target_null_key", with_target("{section: '1', ~: x}"),
                        "invalid type: unit value, expected a string"},
        DecodeErrorCase{"missing_section_before_bad_key", with_target("{1: x}"), "missing field `section`"},
        DecodeErrorCase{"headers_string", with_field("headers: a"), "invalid type: string \"a\", expected a sequence"},
        DecodeErrorCase{"headers_null_cell", with_field("headers: [a, ~]"),
                        "invalid type: unit value, expected a string"},
        DecodeErrorCase{"columns_mapping", with_field("columns: {a: b}"), "invalid type: map, expected a sequence"},
        DecodeErrorCase{"rows_flat", with_field("rows: [a]"), "invalid type: string \"a\", expected a sequence"},
        DecodeErrorCase{"rows_null_row", with_field("rows: [~]"), "invalid type: unit value, expected a sequence"},
        DecodeErrorCase{"rows_integer_cell", with_field("rows: [[a, 1]]"),
                        "invalid type: integer `1`, expected a string"},
        DecodeErrorCase{"error_in_reclassify_entry", "reclassify: [{type: tip}]\n", "missing field `target`"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Plain scalars resolve by the YAML 1.2 core schema; quoted ones are strings;
// tags are looked through.

struct SectionTextCase {
    // Also the gtest parameter name, so it must be unique within the suite and hold only letters,
    // digits and underscores.
    const char* name;
    // Written as-is into the text, so a multi-line value must bring its own line breaks and
    // indentation.
    std::string value;  // as written after "section: "
    // The string section is expected to hold after decoding.
    std::string section;
};

VELLUMO_PRINT_CASE_BY_NAME(SectionTextCase)

class SectionTextTest : public ::testing::TestWithParam<SectionTextCase> {};

// The target is written in block form, with section at six spaces, so a block scalar such as the
// literal case can put its content lines deeper, at eight spaces; on failure the first cause is
// printed.
TEST_P(SectionTextTest, DecodesAsText) {
    auto root = read_sidecar("injections:\n  - type: note\n    target:\n      section: " + GetParam().value + "\n");
    ASSERT_TRUE(root.has_value()) << root.error().causes.at(0);
    EXPECT_EQ(root->injections.at(0).target.section, GetParam().section);
}

// Traced examples: "2.1.1" matches no number form, so it stays text; "yes" is no boolean under the
// 1.2 core schema; "1_000" is no integer there; a custom tag on a quoted value leaves a string;
// the literal block keeps its final line feed, giving "4\n".
INSTANTIATE_TEST_SUITE_P(Scalars, SectionTextTest,
                         ::testing::Values(SectionTextCase{"single_quoted", "'2'", "2"},
                                           SectionTextCase{"double_quoted", "\"2.1\"", "2.1"},
                                           SectionTextCase{"two_dots_is_text", "2.1.1", "2.1.1"},
                                           SectionTextCase{"core_str_tag", "!!str 2", "2"},
                                           SectionTextCase{"non_specific_tag", "! 2", "2"},
                                           SectionTextCase{"custom_tag_on_quoted", "!num \"2.1\"", "2.1"},
                                           SectionTextCase{"anchor_and_tag", "&s !num '3'", "3"},
                                           SectionTextCase{"literal_block", "|\n        4\n", "4\n"},
                                           SectionTextCase{"word_true_quoted", "'true'", "true"},
                                           SectionTextCase{"yes_is_text", "yes", "yes"},
                                           SectionTextCase{"underscore_number_is_text", "1_000", "1_000"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Also the gtest parameter name, so it must be unique within the suite and hold only letters,
// digits and underscores.
struct PositionCase {
    const char* name;
    // Spliced just before the closing brace of a flow mapping, so the empty case reads
    // "after_block: }", a null value.
    std::string value;  // as written after "after_block: "
    // nullopt where the value is null, so the position is expected to stay unset rather than
    // become zero.
    std::optional<std::uint64_t> position;
};

VELLUMO_PRINT_CASE_BY_NAME(PositionCase)

class PositionTest : public ::testing::TestWithParam<PositionCase> {};

// Builds the entry with with_target, so only the after_block value changes from case to case.
TEST_P(PositionTest, DecodesAsPosition) {
    auto root = read_sidecar(with_target("{section: '1', after_block: " + GetParam().value + "}"));
    ASSERT_TRUE(root.has_value()) << root.error().causes.at(0);
    EXPECT_EQ(root->injections.at(0).target.after_block, GetParam().position);
}

// Traced values: "0x1F" is 1*16+15 = 31, "0o17" is 1*8+7 = 15, "0b101" is 4+1 = 5; "-0" is
// accepted as 0 despite its sign; the largest case is 2^64-1, the maximum of std::uint64_t; "Null"
// is one of the accepted spellings of null.
INSTANTIATE_TEST_SUITE_P(Scalars, PositionTest,
                         ::testing::Values(PositionCase{"decimal", "2", 2}, PositionCase{"plus_sign", "+3", 3},
                                           PositionCase{"leading_zeros", "007", 7},
                                           PositionCase{"hexadecimal", "0x1F", 31}, PositionCase{"octal", "0o17", 15},
                                           PositionCase{"binary", "0b101", 5}, PositionCase{"minus_zero", "-0", 0},
                                           PositionCase{"largest", "18446744073709551615", 18446744073709551615ULL},
                                           PositionCase{"custom_tag_on_plain", "!pos 4", 4},
                                           PositionCase{"tilde", "~", std::nullopt},
                                           PositionCase{"null_word", "Null", std::nullopt},
                                           PositionCase{"nothing", "", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Field by field.

TEST(ReadSidecarTest, DecodesEveryField) {
    // Sets every field the expected entry knows, plus a comment key that expected leaves unset;
    // "56%" for width shows a value with a unit stays a string.
    auto root = read_sidecar(R"(injections:
  - id: my-id
    type: table
    level: info
    title: A title
    text: Some text
    src: img.png
    alt: Alt
    caption: Cap
    width: 56%
    alignment: center
    language: yaml
    code: x = 1
    content: y = 2
    headers: [A, B]
    rows: [['1', '2'], ['3', '4']]
    csv: "a,b"
    data_source: "1,2"
    columns: [C]
    render_hints: {zoom: 2}
    comment: ignored
    target:
      section: "2.1"
      prepend: true
      before_paragraph: 0
      after_paragraph: 1
      after_list: 2
      after_note: 3
      start_block: 4
      end_block: 5
      from_block: 6
      to_block: 7
      start_node: 8
      end_node: 9
      from_node: 10
      to_node: 11
      after_block: 12
)");
    // Checks the count before injections[0] is indexed, so a missing entry fails here rather than
    // reading past the end.
    ASSERT_TRUE(root.has_value()) << root.error().causes.at(0);
    ASSERT_EQ(root->injections.size(), 1u);

    // Starts from a default entry, so every member left unset must also be unset in the decoded
    // entry for the equality to pass.
    InjectionSpec expected;
    expected.id = "my-id";
    expected.type = "table";
    expected.level = "info";
    expected.title = "A title";
    expected.text = "Some text";
    expected.src = "img.png";
    expected.alt = "Alt";
    expected.caption = "Cap";
    expected.width = "56%";
    expected.alignment = "center";
    expected.language = "yaml";
    expected.code = "x = 1";
    expected.content = "y = 2";
    expected.headers = std::vector<std::string>{"A", "B"};
    expected.rows = std::vector<std::vector<std::string>>{{"1", "2"}, {"3", "4"}};
    expected.csv = "a,b";
    expected.data_source = "1,2";
    expected.columns = std::vector<std::string>{"C"};
    // The plain 2 is built as std::uint64_t, the kind the reader gives a non-negative plain
    // integer here and in the render-hints test, where -2 instead becomes std::int64_t.
    expected.render_hints =
        YamlValue(YamlValue::Mapping{{YamlValue(std::string("zoom")), YamlValue(std::uint64_t{2})}});
    expected.target.section = "2.1";
    expected.target.prepend = true;
    expected.target.before_paragraph = 0;
    expected.target.after_paragraph = 1;
    expected.target.after_list = 2;
    expected.target.after_note = 3;
    expected.target.start_block = 4;
    expected.target.end_block = 5;
    expected.target.from_block = 6;
    expected.target.to_block = 7;
    expected.target.start_node = 8;
    expected.target.end_node = 9;
    expected.target.from_node = 10;
    expected.target.to_node = 11;
    expected.target.after_block = 12;
    EXPECT_EQ(root->injections[0], expected);
}

// Rows go through the same string decoding as other text fields, so a plain 1 in a cell fails
// instead of being turned into text.
TEST(ReadSidecarTest, PlainCellsOfRowsMustBeStrings) {
    // An unquoted 1 is a number, even as a table cell.
    auto root = read_sidecar(with_field("rows: [[1]]"));
    ASSERT_FALSE(root.has_value());
    EXPECT_EQ(root.error().causes, std::vector<std::string>{"invalid type: integer `1`, expected a string"});
}

// Shows three spellings of null (~, null, and nothing after the colon as in "headers:,") all leave
// the optional field unset, and that a target without prepend reads as false, the default expected
// also holds.
TEST(ReadSidecarTest, NullOptionalFieldsAreAbsentAndPrependDefaultsToFalse) {
    auto root = read_sidecar(
        "injections:\n  - {type: note, id: ~, text: null, headers:, rows: ~, render_hints: ~,"
        " target: {section: '1', after_block: ~}}\n");
    ASSERT_TRUE(root.has_value()) << root.error().causes.at(0);
    InjectionSpec expected;
    expected.type = "note";
    expected.target.section = "1";
    EXPECT_EQ(root->injections.at(0), expected);
}

// A quoted empty string is a present value: optional fields hold "" rather than nullopt, unlike
// the null spellings in the previous test.
TEST(ReadSidecarTest, EmptyStringsArePresent) {
    auto root = read_sidecar("injections:\n  - {type: '', id: '', content: \"\", target: {section: ''}}\n");
    ASSERT_TRUE(root.has_value());
    const auto& entry = root->injections.at(0);
    EXPECT_EQ(entry.type, "");
    EXPECT_EQ(entry.id, std::optional<std::string>(""));
    EXPECT_EQ(entry.content, std::optional<std::string>(""));
    EXPECT_EQ(entry.target.section, "");
}

// Unknown target keys land in extra_keys sorted by key with their decoded values: "after_para"
// precedes "after_pargraph" because at the tenth character 'a' sorts before 'g', and both precede
// "colour". A near miss such as after_para leaves after_paragraph unset.
TEST(ReadSidecarTest, CollectsOtherTargetKeysSortedWithTheirValues) {
    auto root = read_sidecar(with_target("{section: '1', colour: red, after_para: 2, after_pargraph: [1, x]}"));
    ASSERT_TRUE(root.has_value()) << root.error().causes.at(0);
    const auto& extra = root->injections.at(0).target.extra_keys;
    std::vector<std::string> keys;
    for (const auto& [key, value] : extra) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"after_para", "after_pargraph", "colour"}));
    EXPECT_EQ(extra.at("colour"), YamlValue(std::string("red")));
    EXPECT_EQ(extra.at("after_para"), YamlValue(std::uint64_t{2}));
    EXPECT_EQ(extra.at("after_pargraph"),
              YamlValue(YamlValue::Sequence{YamlValue(std::uint64_t{1}), YamlValue(std::string("x"))}));
    EXPECT_FALSE(root->injections.at(0).target.after_paragraph.has_value());
}

// The anchored, tagged list is read once and the alias b yields an equal copy; 1 becomes unsigned
// and -2 signed, 2.5 a double, ~ a default (null) YamlValue; the key 3 stays an integer key; and
// !!str makes the inner 7 the string "7".
TEST(ReadSidecarTest, RenderHintsKeepEveryKindOfValueWithTagsLookedThroughAndAliasesCopied) {
    auto root = read_sidecar(with_field("render_hints: {a: &x !t [1, -2, 2.5, 'q', true, ~], b: *x, 3: {k: !!str 7}}"));
    ASSERT_TRUE(root.has_value()) << root.error().causes.at(0);
    const YamlValue list(YamlValue::Sequence{YamlValue(std::uint64_t{1}), YamlValue(std::int64_t{-2}), YamlValue(2.5),
                                             YamlValue(std::string("q")), YamlValue(true), YamlValue()});
    const YamlValue expected(YamlValue::Mapping{
        {YamlValue(std::string("a")), list},
        {YamlValue(std::string("b")), list},
        {YamlValue(std::uint64_t{3}),
         YamlValue(YamlValue::Mapping{{YamlValue(std::string("k")), YamlValue(std::string("7"))}})},
    });
    EXPECT_EQ(root->injections.at(0).render_hints, std::optional<YamlValue>(expected));
}

// render_hints takes a value of any shape; here a sequence is kept as a sequence rather than
// refused.
TEST(ReadSidecarTest, RenderHintsAcceptAnyValue) {
    auto root = read_sidecar(with_field("render_hints: [a, b]"));
    ASSERT_TRUE(root.has_value());
    EXPECT_TRUE(root->injections.at(0).render_hints->is<YamlValue::Sequence>());
}

// The byte order mark comes before the first key; the tag on the section is still skipped and the
// quoted '2' read as its value.
TEST(ReadSidecarTest, AByteOrderMarkDoesNotShiftTagLookThrough) {
    auto root = read_sidecar("\xEF\xBB\xBFinjections: [{type: note, target: {section: !n '2'}}]\n");
    ASSERT_TRUE(root.has_value()) << root.error().causes.at(0);
    EXPECT_EQ(root->injections.at(0).target.section, "2");
}

// Under the YAML escapes, \N is U+0085 and \_ is U+00A0, each stored as its two-byte UTF-8 form;
// the checks cover plain fields, a field inside target, and a key inside render_hints.
TEST(ReadSidecarTest, NextLineAndNoBreakSpaceEscapesReadAsUtf8) {
    auto root = read_sidecar(
        "injections: [{type: \"a\\N\\_b\", text: \"\\u00e9\\_\\N\", target: {section: \"\\N1\"},"
        " render_hints: {\"k\\_\": 1}}]\n");
    ASSERT_TRUE(root.has_value()) << root.error().causes.at(0);
    const InjectionSpec& entry = root->injections.at(0);
    EXPECT_EQ(entry.type, "a\u0085\u00a0b");
    EXPECT_EQ(entry.text, std::optional<std::string>("\u00e9\u00a0\u0085"));
    EXPECT_EQ(entry.target.section, "\u00851");
    const auto* hints = entry.render_hints->get_if<YamlValue::Mapping>();
    // Stops the test before hints is dereferenced if render_hints is no mapping.
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->at(0).key, YamlValue(std::string("k\u00a0")));
}

// ---------------------------------------------------------------------------
// Texts that are not one well-formed YAML document.

struct ParseErrorCase {
    // Also the gtest parameter name, so it must be unique within the suite and hold only letters,
    // digits and underscores.
    const char* name;
    std::string yaml;
    std::string cause;
    // Stays sidecar for every case except deep nesting, which expects ErrorKind::limit.
    ErrorKind kind = ErrorKind::sidecar;
};

VELLUMO_PRINT_CASE_BY_NAME(ParseErrorCase)

class ParseErrorTest : public ::testing::TestWithParam<ParseErrorCase> {};

// Reader failures are wrapped under a different message from decoder failures, and the whole
// Error, including the kind, is compared.
TEST_P(ParseErrorTest, FailsWithTheReadersMessageAsCause) {
    auto root = read_sidecar(GetParam().yaml);
    ASSERT_FALSE(root.has_value());
    EXPECT_EQ(root.error(), Error("failed to parse sidecar YAML", {GetParam().cause}).with_kind(GetParam().kind));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ParseErrorTest,
    ::testing::Values(
        ParseErrorCase{"unclosed_flow_sequence", "injections: [\n",
                       "yaml-cpp: error at line 2, column 1: end of sequence flow not found"},
        ParseErrorCase{"tab_indentation", "injections:\n\t- type: note\n",
                       "yaml-cpp: error at line 2, column 2: illegal block entry"},
        ParseErrorCase{"undefined_alias", "injections: *nothing\n",
                       "yaml-cpp: error at line 1, column 13: the referenced anchor is not defined"},
        ParseErrorCase{"two_documents", "--- a\n--- b\n", "the sidecar holds more than one YAML document"},
        ParseErrorCase{"invalid_utf8", "injections: \xff\n", "the sidecar text is not valid UTF-8"},
        ParseErrorCase{"control_character", "a: b\x01\n",
                       "character U+0001 at line 1, column 5 is not allowed in YAML text"},
        ParseErrorCase{"nul_byte", std::string("a: 1\nb: \0\n", 10),
                       "character U+0000 at line 2, column 4 is not allowed in YAML text"},
        ParseErrorCase{"deep_nesting", std::string(100'000, '['),
                       "yaml-cpp: error at line 1, column 1: collections nested too deeply (the YAML reader "
                       "stops at 500 levels)",
                       ErrorKind::limit}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellumo::inject
