// The lints' shortcuts give what the long way gives: a SIDECAR that holds a
// sample entry in any YAML spelling is still read, and positions asked for
// out of text order are still right.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_positions.hpp"
#include "vellumo/check.hpp"

namespace vellumo::check {
namespace {

// Checks two shortcuts against the results they must match. lint_sample_entries must recognise the
// sample SIDECAR's entry however the YAML spells it: quoting, escapes, aliases, or block against
// flow style. LineIndex must return the same line and column whatever order the offsets are asked
// in. This sample text is the fixed reference passed as sample_sidecar_text, and the AsWritten
// case also uses it as its own SIDECAR.
constexpr std::string_view sample_sidecar =
    "injections:\n"
    "  - id: \"supported-selector-note\"\n"
    "    type: admonition\n"
    "    text: \"Sample.\"\n"
    "    target: {section: \"1.2\", after_paragraph: 1}\n";

// The name field becomes the test's name through the lambda given to INSTANTIATE_TEST_SUITE_P.
struct SpellingCase {
    const char* name;
    const char* sidecar;
    std::size_t found;  // sample entries reported
};

class SampleEntrySpellings : public testing::TestWithParam<SpellingCase> {};

// Only the SIDECAR text changes between cases, so the count shows whether its one entry was taken
// to be the sample's entry.
TEST_P(SampleEntrySpellings, AreFoundWhateverTheSpelling) {
    const std::string ours = GetParam().sidecar;
    const LintInputs inputs{.source_file = "input.vlm",
                            .sidecar_file = std::filesystem::path("sidecar.yaml"),
                            .sidecar_text = ours,
                            .sample_sidecar_text = sample_sidecar};
    EXPECT_EQ(lint_sample_entries(inputs).size(), GetParam().found);
}

// The first four cases spell the same id, type, text and target in different ways and expect one
// finding. OtherEntry changes only the id and SameIdOtherText changes only the text, and both
// expect none, so a match depends on both. sample_sidecar.data() can serve as a const char*
// because the view covers a whole string literal, which ends in a terminator.
INSTANTIATE_TEST_SUITE_P(
    Cases, SampleEntrySpellings,
    testing::Values(
        SpellingCase{"AsWritten", sample_sidecar.data(), 1},
        SpellingCase{"OtherQuoting",
                     "injections:\n  - id: 'supported-selector-note'\n    type: \"admonition\"\n    text: Sample.\n"
                     "    target: {section: '1.2', after_paragraph: \"1\"}\n",
                     1},
        SpellingCase{"IdWithEscapes",
                     "injections:\n  - id: \"\\x73upported-selector-\\u006eote\"\n    type: admonition\n"
                     "    text: \"Sample.\"\n    target: {section: \"1.2\", after_paragraph: 1}\n",
                     1},
        SpellingCase{"IdThroughAnAlias",
                     "ids: [&n supported-selector-note]\ninjections:\n  - id: *n\n    type: admonition\n"
                     "    text: \"Sample.\"\n    target: {section: \"1.2\", after_paragraph: 1}\n",
                     1},
        SpellingCase{"OtherEntry",
                     "injections:\n  - id: mine\n    type: admonition\n    text: \"Sample.\"\n"
                     "    target: {section: \"1.2\", after_paragraph: 1}\n",
                     0},
        SpellingCase{"SameIdOtherText",
                     "injections:\n  - id: supported-selector-note\n    type: admonition\n    text: \"Mine.\"\n"
                     "    target: {section: \"1.2\", after_paragraph: 1}\n",
                     0}),
    [](const testing::TestParamInfo<SpellingCase>& info) { return info.param.name; });

TEST(LineIndex, AnswersInAnyOrder) {
    const std::string_view text = "one\ntwo \xC3\xA9x\n\nfour";
    const std::vector<std::pair<std::size_t, Position>> asked = {{9, {2, 6}},  {0, {1, 1}},  {15, {4, 3}}, {4, {2, 1}},
                                                                 {12, {3, 1}}, {13, {4, 1}}, {99, {4, 5}}, {3, {1, 4}}};
    // One index answers every query, and the list is shuffled so that lookups go both backwards
    // and forwards.
    const LineIndex lines(text);
    for (const auto& [offset, expected] : asked) EXPECT_EQ(lines.at(offset), expected) << "offset " << offset;
}

}  // namespace
}  // namespace vellumo::check
