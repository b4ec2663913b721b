// Oversized and hostile SIDECAR texts: every entry of a huge sidecar is
// applied in order, and YAML built to exhaust the stack or the memory ends
// with a clean error or a bounded tree.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostile_inputs.hpp"
#include "read_sidecar.hpp"
#include "vellumo/ast/json_writer.hpp"
#include "vellumo/inject.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/test_support/trees.hpp"

namespace vellumo::hostile {
namespace {

constexpr std::size_t input_bytes = default_input_bytes;

Result<ast::Document> inject(const ast::Document& base, std::string_view sidecar, bool strict = true) {
    std::ostringstream warnings;
    auto result = inject::inject_sidecar(base, sidecar, strict, warnings);
    EXPECT_EQ(warnings.str(), "");
    return result;
}

using test_support::section_at;

std::string entry_id(std::size_t i) {
    return i % 2 == 0 ? "e-" + std::to_string(i) : "inj-paragraph-" + std::to_string(i);
}

TEST(HostileSidecarEntries, TensOfThousandsOfEntriesOnOneSectionAreAppliedInOrder) {
    const ast::Document base = parse_or_throw(injection_base_source());
    const std::size_t entries = injection_count_for(input_bytes);
    ASSERT_GE(entries, 10'000u);
    const auto expect_paragraph = [](const ast::Node& node, std::string_view text, std::string_view id) {
        const auto* paragraph = node.get_if<ast::Paragraph>();
        ASSERT_NE(paragraph, nullptr);
        ASSERT_EQ(paragraph->text, text);
        ASSERT_EQ(paragraph->node_id, id);
    };

    // Appended one after the other (no selector, after_block, after_paragraph).
    {
        const auto final_tree = inject(base, many_injections(entries, "append"));
        ASSERT_TRUE(final_tree.has_value()) << format_error_report(final_tree.error());
        const ast::SectionNode& target = section_at(*final_tree, 0);
        ASSERT_EQ(target.children.size(), entries + 1);
        expect_paragraph(target.children[0], "First paragraph.", "p-1-0");
        for (std::size_t i = 0; i < entries; ++i)
            expect_paragraph(target.children[i + 1], "Entry " + std::to_string(i), entry_id(i));
        EXPECT_EQ(section_at(*final_tree, 1), section_at(base, 1));
    }
    // Each one placed first, or before the first paragraph: the reverse order.
    for (const std::string_view selectors : {"prepend", "before_first"}) {
        const auto final_tree = inject(base, many_injections(entries, selectors));
        ASSERT_TRUE(final_tree.has_value()) << format_error_report(final_tree.error());
        const ast::SectionNode& target = section_at(*final_tree, 0);
        ASSERT_EQ(target.children.size(), entries + 1) << selectors;
        for (std::size_t i = 0; i < entries; ++i) {
            const std::size_t entry = entries - 1 - i;
            expect_paragraph(target.children[i], "Entry " + std::to_string(entry), entry_id(entry));
        }
        expect_paragraph(target.children.back(), "First paragraph.", "p-1-0");
    }
}

TEST(HostileSidecarEntries, EntriesSpreadOverTensOfThousandsOfSectionsFindTheirSection) {
    const ManySections input = many_sections(input_bytes / 2);
    const ast::Document base = parse_or_throw(input.source);
    const auto final_tree = inject(base, spread_injections(input.top_sections));
    ASSERT_TRUE(final_tree.has_value()) << format_error_report(final_tree.error());
    ASSERT_EQ(final_tree->children.size(), 3 * input.top_sections);
    for (std::size_t i = 0; i < input.top_sections; ++i) {
        const std::string n = std::to_string(i + 1);
        const ast::SectionNode& items = section_at(*final_tree, 3 * i + 1);
        ASSERT_EQ(items.children.size(), 2u) << n;
        ASSERT_EQ(items.children[0], section_at(base, 3 * i + 1).children[0]);
        const auto* paragraph = items.children[1].get_if<ast::Paragraph>();
        ASSERT_NE(paragraph, nullptr);
        ASSERT_EQ(paragraph->text, "Entry " + n);
        ASSERT_EQ(paragraph->node_id, "inj-paragraph-" + std::to_string(input.top_sections - 1 - i));
        ASSERT_EQ(section_at(*final_tree, 3 * i), section_at(base, 3 * i));
        ASSERT_EQ(section_at(*final_tree, 3 * i + 2), section_at(base, 3 * i + 2));
    }
}

TEST(HostileSidecarEntries, TensOfThousandsOfReclassifyEntriesWrapEveryBlock) {
    const ManyReclassify input = many_reclassify(input_bytes);
    const ast::Document base = parse_or_throw(input.source);
    const auto final_tree = inject(base, input.sidecar);
    ASSERT_TRUE(final_tree.has_value()) << format_error_report(final_tree.error());
    const ast::SectionNode& section = section_at(*final_tree, 0);
    ASSERT_EQ(section.children.size(), input.blocks);
    for (std::size_t i = 0; i < input.blocks; ++i) {
        const auto* note = section.children[i].get_if<ast::AdmonitionNode>();
        ASSERT_NE(note, nullptr) << i;
        ASSERT_EQ(note->level, "NOTE");
        ASSERT_EQ(note->node_id, "inj-note-" + std::to_string(i));
        ASSERT_EQ(note->children.size(), 1u);
        ASSERT_EQ(note->children[0], section_at(base, 0).children[i]);
    }
}

TEST(HostileSidecarEntries, LenientModeWritesOneWarningPerSkippedEntry) {
    const ast::Document base = parse_or_throw(injection_base_source());
    const std::size_t entries = input_bytes / 55;
    std::ostringstream warnings;
    const auto final_tree = inject::inject_sidecar(base, missing_section_injections(entries), false, warnings);
    ASSERT_TRUE(final_tree.has_value()) << format_error_report(final_tree.error());
    EXPECT_EQ(*final_tree, base);
    EXPECT_TRUE(warnings.str() == repeated("WARN: target section not found: 9\n", entries));
}

// The driver must end with the reader's error, with one cause and no crash on the way.
void expect_read_error(std::string_view sidecar, std::string_view message) {
    const ast::Document base = parse_or_throw(injection_base_source());
    const auto final_tree = inject(base, sidecar);
    ASSERT_FALSE(final_tree.has_value());
    EXPECT_EQ(final_tree.error().message, message);
    ASSERT_EQ(final_tree.error().causes.size(), 1u);
    EXPECT_FALSE(final_tree.error().causes[0].empty());
}

TEST(HostileSidecarYaml, DeeplyNestedYamlIsAParseErrorNotAStackOverflow) {
    // A hundred thousand levels below megabytes of comments. (The YAML reader
    // keeps every token of an unclosed flow collection queued until it can
    // tell whether the collection is a mapping key, so nesting that spans the
    // whole input costs it memory many times the input's size before it
    // refuses the depth.)
    const std::size_t depth = input_bytes / 100;
    const std::string padding = repeated("# " + std::string(97, 'x') + "\n", input_bytes / 100);
    const std::string texts[] = {
        padding + "deep: " + repeated("[", depth) + "\n",
        padding + "deep: " + repeated("[", depth) + repeated("]", depth) + "\n",
        padding + "deep: " + repeated("{a: ", depth) + "\n",
        padding + repeated("- ", depth) + "x\n",
        padding + "injections:\n  - type: note\n    target: {section: \"1\"}\n    render_hints: " +
            repeated("[", depth) + repeated("]", depth) + "\n",
        padding + "injections: " + repeated("[", depth) + "\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(padding.size(), 40));
        expect_read_error(text, "failed to parse sidecar YAML");
    }
}

TEST(HostileSidecarYaml, ValuesNestedDeeperThanTheReaderCopiesAreRefused) {
    // Deeper than the values copied into render hints and target keys, but not
    // deep enough for the YAML reader to refuse the text.
    const std::string nested = repeated("[", 300) + repeated("]", 300);
    expect_read_error("injections:\n  - type: note\n    target: {section: \"1\"}\n    render_hints: {a: " + nested +
                          "}\n",
                      "failed to extract injections from sidecar YAML");
    expect_read_error("injections:\n  - type: note\n    target: {section: \"1\", deep: " + nested + "}\n",
                      "failed to extract injections from sidecar YAML");
    // An alias inside the value it names never ends.
    expect_read_error("injections:\n  - type: note\n    target: {section: \"1\"}\n    render_hints: &a {a: [*a]}\n",
                      "failed to extract injections from sidecar YAML");
}

TEST(HostileSidecarYaml, BillionLaughsEndWithAnErrorQuickly) {
    const std::string in_hints =
        "injections:\n  - type: note\n    target: {section: \"1\"}\n    render_hints: {laughs: *laugh9}\n";
    const std::string in_target = "injections:\n  - type: note\n    target: {section: \"1\", laughs: *laugh9}\n";
    const std::string as_list = "injections: *laugh9\n";
    const std::string as_text = "injections:\n  - type: paragraph\n    text: *laugh9\n    target: {section: \"1\"}\n";
    const std::string in_reclassify =
        "reclassify:\n  - type: note\n    target: {section: \"1\", start_block: 0, end_block: 0}\n"
        "    render_hints: [*laugh9, *laugh9]\n";
    for (const std::string& use : {in_hints, in_target, as_list, as_text, in_reclassify}) {
        SCOPED_TRACE(use);
        expect_read_error(alias_bomb(input_bytes, 10, use), "failed to extract injections from sidecar YAML");
    }
}

TEST(HostileSidecarYaml, ModestAliasExpansionGivesABoundedTree) {
    // 10^5 leaves: within what the reader copies.
    const std::string sidecar =
        alias_bomb(input_bytes, 6,
                   "injections:\n  - type: note\n    target: {section: \"1\"}\n    render_hints: {laughs: *laugh5}\n");
    const ast::Document base = parse_or_throw(injection_base_source());
    const auto final_tree = inject(base, sidecar);
    ASSERT_TRUE(final_tree.has_value()) << format_error_report(final_tree.error());
    const ast::SectionNode& target = section_at(*final_tree, 0);
    ASSERT_EQ(target.children.size(), 2u);
    const auto* note = target.children[1].get_if<ast::AdmonitionNode>();
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->render_hints.has_value());
    ASSERT_EQ(note->render_hints->size(), 1u);
    const ast::JsonValue* level = &note->render_hints->at("laughs");
    for (int depth = 5; depth > 0; --depth) {
        const auto* array = std::get_if<ast::JsonValue::Array>(&level->value);
        ASSERT_NE(array, nullptr);
        ASSERT_EQ(array->size(), 10u);
        level = &array->back();
    }
    EXPECT_EQ(*level, ast::JsonValue("lol"));
    EXPECT_EQ(count_of(ast::to_json(*final_tree), "\"lol\""), 100'000u);
}

TEST(HostileSidecarYaml, ALongTextNamedByManyAliasesEndsWithAnErrorOrABoundedTree) {
    // Every alias copies the whole text: half the sidecar is one string, the
    // other half entries that name it.
    const std::string anchor = "long: &long \"" + std::string(input_bytes / 2, 'x') + "\"\n";
    const std::string entry = "  - {type: paragraph, text: *long, target: {section: \"1\"}}\n";
    const std::string sidecar = anchor + "injections:\n" + repeated(entry, input_bytes / 2 / entry.size());
    const ast::Document base = parse_or_throw(injection_base_source());
    const auto final_tree = inject(base, sidecar);
    if (!final_tree) {
        EXPECT_EQ(final_tree.error().message, "failed to extract injections from sidecar YAML");
        return;
    }
    std::size_t bytes = 0;
    for (const ast::Node& node : section_at(*final_tree, 0).children) bytes += node.as<ast::Paragraph>().text.size();
    EXPECT_LE(bytes, 10 * sidecar.size());
}

TEST(HostileSidecarYaml, TenThousandAliasesOfOneEntryAreEachApplied) {
    const std::string sidecar =
        "entry: &entry {type: paragraph, text: again, target: {section: \"2\"}}\n"
        "injections: [" +
        repeated("*entry, ", 9'999) + "*entry]\n";
    const ast::Document base = parse_or_throw(injection_base_source());
    const auto final_tree = inject(base, sidecar);
    ASSERT_TRUE(final_tree.has_value()) << format_error_report(final_tree.error());
    const ast::SectionNode& other = section_at(*final_tree, 1);
    ASSERT_EQ(other.children.size(), 10'001u);
    EXPECT_EQ(other.children.back().as<ast::Paragraph>().node_id, "inj-paragraph-9999");
}

TEST(HostileSidecarBrackets, FlowNestingFarBeyondTheReadersLimitEndsWithItsMessageWithinABudget) {
    // Megabytes of flow collections that never close. The YAML reader would
    // queue a token or two for every bracket before refusing the depth, about
    // a hundred times the text's size; the sidecar reader refuses the text
    // within a few times its size, with the message that reading it whole
    // gives: the position is the end of the text, on its last line.
    const std::string entry =
        "render:\n  theme: x\ninjections:\n  - type: note\n    target: {section: \"1\"}\n"
        "    render_hints: ";
    const std::string texts[] = {
        entry + repeated("[", input_bytes),
        entry + repeated("[ {\n", input_bytes / 4),
        repeated("{\"a\": ", input_bytes / 6) + "\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 120));
        const std::string message = "yaml-cpp: error at line " + std::to_string(count_of(text, "\n") + 1) +
                                    ", column 1: collections nested too deeply (the YAML reader stops at 500 levels)";
        const AddressSpaceBudget budget(64 * megabyte + 4 * text.size());
        const auto root = inject::read_sidecar(text);
        ASSERT_FALSE(root.has_value());
        EXPECT_EQ(root.error().message, "failed to parse sidecar YAML");
        EXPECT_EQ(root.error().causes, std::vector<std::string>{message});
    }
}

TEST(HostileSidecarAliasedKeys, ALongKeyNamedByManyAliasesEndsWithAnError) {
    // Each entry's target holds the same long key, which the reader keeps as
    // an unsupported selector key: copying it for every entry cannot fit.
    const std::string sidecar =
        "key: &key \"" + std::string(input_bytes / 2, 'k') + "\"\ninjections:\n" +
        repeated("  - {type: paragraph, text: x, target: {section: \"1\", *key : 1}}\n", input_bytes / 2 / 64);
    const auto root = inject::read_sidecar(sidecar);
    ASSERT_FALSE(root.has_value()) << root->injections.size() << " entries";
    EXPECT_EQ(root.error().message, "failed to extract injections from sidecar YAML");
}

TEST(HostileSidecarAliasedKeys, AnEntryOfManyKeysNamedByManyAliasesEndsWithAnErrorOrEveryEntry) {
    // The entry's unknown keys are skipped, but skipping them still walks them
    // once for every alias.
    std::string sidecar = "entry: &entry {type: paragraph, text: x, target: {section: \"1\"}";
    for (std::size_t k = 0; sidecar.size() < input_bytes / 2; ++k) sidecar += ", k" + std::to_string(k) + ": 1";
    sidecar += "}\ninjections: [*entry";
    const std::size_t aliases = 1 + (input_bytes / 2) / 8;
    sidecar += repeated(", *entry", aliases - 1) + "]\n";
    const auto root = inject::read_sidecar(sidecar);
    if (root) {
        EXPECT_EQ(root->injections.size(), aliases);
    } else {
        EXPECT_EQ(root.error().message, "failed to extract injections from sidecar YAML");
    }
}

}  // namespace
}  // namespace vellumo::hostile
