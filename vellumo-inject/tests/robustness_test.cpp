// Hostile sidecars end in a clear error or are applied; none may crash, hang
// or expand aliases without bound.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "block_builders.hpp"
#include "placement_rules.hpp"
#include "printed_warnings.hpp"
#include "read_sidecar.hpp"
#include "test_printers.hpp"
#include "vellumo/inject.hpp"
#include "vellumo/test_support/trees.hpp"

namespace vellumo::inject {
namespace {

using namespace vellumo::test_support;

// Ten nested levels of ten aliases each: 10^10 values once expanded.
std::string billion_laughs() {
    std::string yaml = "l0: &l0 [ha, ha, ha, ha, ha, ha, ha, ha, ha, ha]\n";
    for (int level = 1; level <= 9; ++level) {
        // Each level after l0 is ten aliases of the level below, so level 3 becomes "l3: &l3 [*l2,
        // *l2, ...]" and every level multiplies the expanded count by ten.
        const std::string previous = "*l" + std::to_string(level - 1);
        yaml += "l" + std::to_string(level) + ": &l" + std::to_string(level) + " [";
        // The separator is skipped for the first alias so the flow sequence has no leading comma.
        for (int i = 0; i < 10; ++i) yaml += (i ? ", " : "") + previous;
        yaml += "]\n";
    }
    return yaml;
}

// Returns "decoded" when reading succeeds, so a sidecar that should have been rejected fails the
// caller's expectation with a readable value instead of touching an absent error.
std::string extract_cause(const std::string& yaml) {
    auto root = read_sidecar(yaml);
    if (root) return "decoded";
    // Every rejection checked here must come from the extraction stage, not the YAML parse stage.
    EXPECT_EQ(root.error().message, "failed to extract injections from sidecar YAML");
    // Only the first cause is returned; an empty string stands for an error that carries no
    // causes.
    return root.error().causes.empty() ? "" : root.error().causes.front();
}

TEST(RobustnessTest, AliasExpansionInRenderHintsFailsClearly) {
    // Only the wording around the bound is pinned, so the exact limit can change without breaking
    // these tests.
    const auto cause = extract_cause(
        billion_laughs() + "injections: [{type: code, code: x, render_hints: {h: *l9}, target: {section: '1'}}]\n");
    EXPECT_TRUE(cause.starts_with("aliases expand the sidecar beyond ")) << cause;
    EXPECT_TRUE(cause.ends_with(" decoded values")) << cause;
}

TEST(RobustnessTest, AliasExpansionInTargetsFailsClearly) {
    // The alias sits inside the target rather than the hints, so the bound must also cover values
    // read while decoding targets.
    const auto cause =
        extract_cause(billion_laughs() + "injections: [{type: note, target: {section: '1', colour: *l9}}]\n");
    EXPECT_TRUE(cause.starts_with("aliases expand the sidecar beyond ")) << cause;
}

TEST(RobustnessTest, AliasExpansionInTableRowsFailsClearly) {
    // A row of 2,000 cells named 2,000 times: four million cells.
    std::string row = "row: &r [";
    for (int i = 0; i < 2000; ++i) row += "c,";
    std::string rows = "injections: [{type: table, headers: [a], target: {section: '1'}, rows: [";
    for (int i = 0; i < 2000; ++i) rows += "*r,";
    const auto cause = extract_cause(row + "]\n" + rows + "]}]\n");
    EXPECT_TRUE(cause.starts_with("aliases expand the sidecar beyond ")) << cause;
}

// A one-mebibyte string aliased 100 times is only 100 alias uses, so it must be caught by the
// limit on decoded text bytes (about 100 MiB here) rather than by the value-count limit.
TEST(RobustnessTest, AliasedLongTextRepeatedFailsOnTheTextBound) {
    std::string yaml = "long: &s \"" + std::string(1 << 20, 'x') + "\"\ninjections:\n";
    for (int i = 0; i < 100; ++i) yaml += "  - {type: paragraph, text: *s, target: {section: '1'}}\n";
    const auto cause = extract_cause(yaml);
    EXPECT_TRUE(cause.ends_with(" bytes of decoded text")) << cause;
}

// One thousand uses of a thousand-byte text and a small hints map must stay under both limits, so
// ordinary reuse of anchors keeps working.
TEST(RobustnessTest, HonestAliasesAreDecoded) {
    std::string yaml = "hints: &h {zoom: 2, tags: [a, b]}\ntext: &t \"" + std::string(1000, 'y') + "\"\ninjections:\n";
    for (int i = 0; i < 1000; ++i)
        yaml += "  - {type: paragraph, text: *t, render_hints: *h, target: {section: '1'}}\n";
    auto root = read_sidecar(yaml);
    // at(0) throws rather than reading past the end if the error has no causes.
    ASSERT_TRUE(root.has_value()) << root.error().causes.at(0);
    EXPECT_EQ(root->injections.size(), 1000u);
}

// Each anchor is placed on a collection that contains an alias to itself, so expansion never ends;
// the reader must stop at the 256-level nesting bound in hints maps, hints sequences and target
// fields alike.
TEST(RobustnessTest, SelfReferencingValuesFailClearly) {
    for (const char* entry : {"{type: code, code: x, render_hints: &c [*c], target: {section: '1'}}",
                              "{type: code, code: x, render_hints: &c {k: *c}, target: {section: '1'}}",
                              "{type: note, target: {section: '1', loop: &c [[*c]]}}"}) {
        EXPECT_EQ(extract_cause(std::string("injections: [") + entry + "]\n"), "a value nests deeper than 256 levels")
            << entry;
    }
}

// When the entry list itself aliases itself, its first element is a sequence where an entry is
// expected, and the test requires that shape error rather than the nesting bound.
TEST(RobustnessTest, SelfReferencingEntryListIsOnlyTheWrongShape) {
    EXPECT_EQ(extract_cause("injections: &l [*l]\n"), "invalid type: sequence, expected struct InjectionSpec");
}

TEST(RobustnessTest, DeepNestingOfEveryKindFailsToParse) {
    std::string flow_maps, block_sequences;
    for (int i = 0; i < 100'000; ++i) flow_maps += "{a: ";
    for (int i = 0; i < 100'000; ++i) block_sequences += "- ";
    // Flow sequences, flow maps and block sequences each reach 100,000 levels, far past the
    // parser's own 500-level stop, and must fail at parse time with exactly one cause.
    for (const std::string& yaml : {std::string(100'000, '['), flow_maps, block_sequences + "x"}) {
        auto root = read_sidecar(yaml);
        ASSERT_FALSE(root.has_value());
        EXPECT_EQ(root.error().message, "failed to parse sidecar YAML");
        ASSERT_EQ(root.error().causes.size(), 1u);
        EXPECT_TRUE(
            root.error().causes[0].ends_with("collections nested too deeply (the YAML reader stops at 500 levels)"))
            << root.error().causes[0];
    }
}

TEST(RobustnessTest, RandomBytesFailToParse) {
    // A fixed seed keeps the bytes the same on every run; static_cast<char> keeps only the low
    // byte of each draw.
    std::mt19937 random(7);
    std::string bytes;
    for (int i = 0; i < 100'000; ++i) bytes.push_back(static_cast<char>(random()));
    auto root = read_sidecar(bytes);
    ASSERT_FALSE(root.has_value());
    const Error not_utf8("failed to parse sidecar YAML", {"the sidecar text is not valid UTF-8"});
    // The comparison includes the error kind, so the failure must be tagged as a sidecar error as
    // well as give the UTF-8 cause.
    EXPECT_EQ(root.error(), Error(not_utf8).with_kind(ErrorKind::sidecar));
}

TEST(RobustnessTest, RandomPrintableTextNeverCrashes) {
    // Whatever the reader makes of it, the answer is a value, not a crash.
    std::mt19937 random(11);
    // The alphabet is mostly YAML indicator characters plus a few letters, digits and whitespace,
    // so short random strings hit many parser paths.
    const std::string alphabet = "-:[]{}&*!|>'\"#,?% \n\tab01.~";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int i = 0; i < 60; ++i) text.push_back(alphabet[random() % alphabet.size()]);
        std::ostringstream warnings;
        auto result = inject_sidecar(document({section("1", {paragraph("a")})}), text, false, warnings);
        if (!result) {
            // Success is accepted as is; on failure the only rule is that the message is not
            // empty.
            EXPECT_FALSE(result.error().message.empty()) << text;
        }
    }
}

// Many entries on one long section, checked against the same entries placed
// one by one with the public functions on a plain vector.
TEST(RobustnessTest, ManyEntriesOnOneLongSectionMatchOneByOnePlacement) {
    ast::NodeList blocks;
    // Every third block, starting at index 0, is a bullet list, giving 100 lists and 200
    // paragraphs.
    for (int i = 0; i < 300; ++i)
        blocks.push_back(i % 3 == 0 ? bullet_list("b" + std::to_string(i)) : paragraph("b" + std::to_string(i)));
    const auto base = document({section("1", blocks)});

    std::mt19937 random(3);
    const std::string selectors[] = {"prepend: true", "after_paragraph: ", "before_paragraph: ",
                                     "after_list: ",  "after_block: ",     ""};
    std::string yaml = "injections:\n";
    for (int i = 0; i < 2000; ++i) {
        std::string selector = selectors[random() % 6];
        // Indexes are drawn from 0 to 399, past the 200 paragraphs and 100 lists, so out-of-range
        // selectors are exercised and their warnings are compared too.
        if (selector.ends_with(": ")) selector += std::to_string(random() % 400);
        yaml +=
            "  - {type: paragraph, text: t, target: {section: '1'" + (selector.empty() ? "" : ", " + selector) + "}}\n";
    }
    std::ostringstream warnings;
    auto injected = inject_sidecar(base, yaml, false, warnings);
    ASSERT_TRUE(injected.has_value()) << injected.error().message;

    auto sidecar = read_sidecar(yaml);
    ASSERT_TRUE(sidecar.has_value());
    // The expected tree starts as a copy of the same base and is edited through the plain
    // VectorChildren wrapper, one entry at a time in file order.
    auto expected = base;
    auto& expected_section = expected.children[0].as<ast::SectionNode>();
    PrintedWarnings expected_warnings;
    VectorChildren children(expected_section.children);
    for (std::size_t i = 0; i < sidecar->injections.size(); ++i) {
        const auto& entry = sidecar->injections[i];
        ASSERT_TRUE(place_at_target({children, expected_section.number}, *build_paragraph(entry, i), entry.target,
                                    false, expected_warnings));
    }
    EXPECT_EQ(*injected, expected);
    // The warning text must match as well as the tree, so both paths must report the same entries
    // in the same order.
    EXPECT_EQ(warnings.str(), expected_warnings.str());
}

TEST(RobustnessTest, LargeEntryListIsApplied) {
    std::string yaml = "injections:\n";
    for (int i = 0; i < 5'000; ++i)
        yaml += "  - type: paragraph\n    text: hello\n    target: {section: \"" + std::to_string(i % 50 + 1) +
                "\", after_paragraph: 0}\n";
    ast::NodeList sections;
    for (int s = 1; s <= 50; ++s) sections.push_back(section(std::to_string(s), {paragraph("p"), paragraph("q")}));
    std::ostringstream warnings;
    auto injected = inject_sidecar(document(std::move(sections)), yaml, true, warnings);
    ASSERT_TRUE(injected.has_value()) << injected.error().message;
    for (std::size_t s = 0; s < 50; ++s) {
        const auto& children = section_at(*injected, s).children;
        // Two original paragraphs plus 100 inserted ones gives 102 children.
        ASSERT_EQ(children.size(), 102u);
        EXPECT_EQ(node_id(children.front()), "p");
        EXPECT_EQ(node_id(children.back()), "q");
        // Each entry goes right after the first paragraph, so the latest comes first.
        EXPECT_EQ(node_id(children[1]), "inj-paragraph-" + std::to_string(4'950 + s));
    }
}

}  // namespace
}  // namespace vellumo::inject
