#include "config.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vellumo::render {
namespace {

TEST(ParseFlag, RecognisesYesNoWordsAndLeavesTheRestUnset) {
    const struct {
        std::string value;
        Flag expected;
    } cases[] = {
        {"true", Flag::yes}, {"yes", Flag::yes},        {"on", Flag::yes},   {" YES ", Flag::yes},
        {"True", Flag::yes}, {"\u00a0on\t", Flag::yes}, {"false", Flag::no}, {"no", Flag::no},
        {"OFF", Flag::no},   {" No", Flag::no},         {"", Flag::unset},   {"maybe", Flag::unset},
        {"1", Flag::unset},  {"0", Flag::unset},        {"y", Flag::unset},  {"\"true\"", Flag::unset},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_flag(c.value), c.expected) << '"' << c.value << '"';
}

TEST(ComponentEnabled, StoredValueWinsAndUnknownNamesAreEnabled) {
    RenderConfig config;
    EXPECT_TRUE(component_enabled(config, "paragraph"));
    config.components["paragraph"] = false;
    config.components["table"] = true;
    EXPECT_FALSE(component_enabled(config, "paragraph"));
    EXPECT_TRUE(component_enabled(config, "table"));
    EXPECT_TRUE(component_enabled(config, "figure"));
}

TEST(ParseRenderConfig, EmptyTextGivesTheDefaults) {
    const RenderConfig config = parse_render_config("");
    EXPECT_EQ(config, RenderConfig{});
    EXPECT_EQ(config.templates.base, "SIDECAR/templates/base.html");
    EXPECT_EQ(config.templates.code_block, "SIDECAR/templates/code_block.html");
    EXPECT_EQ(config.css.reset, "SIDECAR/css/reset.css");
    EXPECT_EQ(config.css.header, "SIDECAR/css/header.css");
    EXPECT_EQ(config.css.cover, "");
    EXPECT_EQ(config.header.enabled, Flag::unset);
    EXPECT_EQ(config.cover.enabled, Flag::unset);
    EXPECT_EQ(config.outline.enabled, Flag::unset);
    EXPECT_FALSE(config.outline.max_depth.has_value());
    EXPECT_TRUE(config.components.empty());
}

// The render section of the sample project's sidecar file.
constexpr const char* sample_sidecar = R"(metadata:
  project: "SIDECAR Capability Demonstration"

render:
  templates:
    base: "SIDECAR/templates/base.html"
    layout: "SIDECAR/templates/layout.html"
    section: "SIDECAR/templates/section.html"
    code_block: "SIDECAR/templates/code_block.html"
    header: "SIDECAR/templates/header.html"
    cover: "SIDECAR/templates/cover.html"
  css:
    reset: "SIDECAR/css/reset.css"
    header: "SIDECAR/css/header.css"
  cover:
    enabled: false
  header:
    enabled: true
    logo: "SIDECAR/assets/imgs/header.svg"
    left: "{metadata.author}"
    center: "{metadata.title}"
    right: "{metadata.version}"

  outline:
    enabled: true
    title: "Contents"
    max_depth: 3
  components:
    paragraph:
      enabled: true
    table:
      enabled: false

reclassify:
  - id: "reclassify-range-as-note"
    title: "Reclassified Range"
)";

TEST(ParseRenderConfig, ReadsTheSampleShape) {
    RenderConfig expected;
    expected.cover.enabled = Flag::no;
    expected.header = {"SIDECAR/assets/imgs/header.svg", "{metadata.author}", "{metadata.title}", "{metadata.version}",
                       Flag::yes};
    expected.outline = {"Contents", 3, Flag::yes};
    expected.components = {{"paragraph", true}, {"table", false}};
    // Every path the sample names is the default one; "templates / cover" matches nothing.
    EXPECT_EQ(parse_render_config(sample_sidecar), expected);
}

using Adjust = std::function<void(RenderConfig&)>;

struct ScannerCase {
    const char* name;
    std::string text;
    Adjust expected_changes;  // applied to the defaults
};

void expect_cases(const std::vector<ScannerCase>& cases) {
    for (const ScannerCase& c : cases) {
        RenderConfig expected;
        c.expected_changes(expected);
        EXPECT_EQ(parse_render_config(c.text), expected) << c.name;
    }
}

TEST(ParseRenderConfig, SectionBoundaries) {
    expect_cases({
        {"trailing spaces after render: still open the section", "render:   \n  outline:\n    title: A\n",
         [](RenderConfig& c) { c.outline.title = "A"; }},
        {"a comment after render: ignores the section", "render: # settings\n  outline:\n    title: A\n",
         [](RenderConfig&) {}},
        {"tab indentation is not indentation", "render:\n\toutline:\n\t\ttitle: A\n", [](RenderConfig&) {}},
        {"tab-indented render: line", "\trender:\n  outline:\n    title: A\n",
         [](RenderConfig& c) { c.outline.title = "A"; }},
        {"another top-level key leaves the section",
         "render:\n  outline:\n    title: A\nmetadata:\n  outline:\n    title: B\n",
         [](RenderConfig& c) { c.outline.title = "A"; }},
        {"lines before render: are skipped", "outline:\n  title: B\n  outline:\n    title: B\n", [](RenderConfig&) {}},
        {"whole-line comments and blank lines do not leave the section",
         "render:\n  outline:\n# note\n\n   \n    # title: B\n    title: A\n",
         [](RenderConfig& c) { c.outline.title = "A"; }},
        {"a second render: section resets the keys", "render:\n  outline:\nrender:\n    title: A\n",
         [](RenderConfig&) {}},
        {"carriage returns before line feeds are dropped", "render:\r\n  outline:\r\n    title: A\r\n",
         [](RenderConfig& c) { c.outline.title = "A"; }},
        {"a last line without a line feed counts", "render:\n  outline:\n    title: A",
         [](RenderConfig& c) { c.outline.title = "A"; }},
    });
}

TEST(ParseRenderConfig, KeysAndValues) {
    expect_cases({
        {"quoted value followed by a comment stays whole", "render:\n  outline:\n    title: \"Guide\" # main\n",
         [](RenderConfig& c) { c.outline.title = "\"Guide\" # main"; }},
        {"single quotes are removed", "render:\n  outline:\n    title: 'Guide'\n",
         [](RenderConfig& c) { c.outline.title = "Guide"; }},
        {"mismatched quotes stay", "render:\n  outline:\n    title: 'Guide\"\n",
         [](RenderConfig& c) { c.outline.title = "'Guide\""; }},
        {"a lone quote stays", "render:\n  outline:\n    title: \"\n", [](RenderConfig& c) { c.outline.title = "\""; }},
        {"the value runs from the first colon", "render:\n  header:\n    logo: http://x/a.svg\n",
         [](RenderConfig& c) { c.header.logo = "http://x/a.svg"; }},
        {"two double quotes make an empty template path", "render:\n  templates:\n    base: \"\"\n",
         [](RenderConfig& c) { c.templates.base = ""; }},
        {"templates / cover matches nothing", "render:\n  templates:\n    cover: \"x.html\"\n", [](RenderConfig&) {}},
        {"a later line overrides an earlier one", "render:\n  css:\n    reset: a.css\n    reset: b.css\n",
         [](RenderConfig& c) { c.css.reset = "b.css"; }},
        {"every css and template member",
         "render:\n  css:\n    reset: 1\n    variables: 2\n    layout: 3\n    blocks: 4\n    header: 5\n"
         "    cover: 6\n  templates:\n    base: a\n    layout: b\n    header: c\n    section: d\n"
         "    paragraph: e\n    list: f\n    figure: g\n    code_block: h\n    admonition: i\n    table: j\n",
         [](RenderConfig& c) {
             c.css = {"1", "2", "3", "4", "5", "6"};
             c.templates = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
         }},
        {"key lines at indent 2 apply to the current first-level key", "render:\n  outline:\n  title: X\n",
         [](RenderConfig& c) { c.outline.title = "X"; }},
        {"a section key loses all trailing colons", "render:\n  outline:::\n    title: X\n",
         [](RenderConfig& c) { c.outline.title = "X"; }},
        {"a line without a colon is skipped", "render:\n  outline:\n    title\n    title: X\n",
         [](RenderConfig& c) { c.outline.title = "X"; }},
        {"values are applied even when empty", "render:\n  css:\n    reset: ''\n      layout:\n",
         [](RenderConfig& c) { c.css.reset = c.css.layout = ""; }},
        {"an indent-4 key ending in a colon is a second-level key, not a pair", "render:\n  css:\n    reset:\n",
         [](RenderConfig&) {}},
        {"an indent-6 line ending in a colon is a pair with an empty value",
         "render:\n  outline:\n    title: X\n      title:\n", [](RenderConfig& c) { c.outline.title = ""; }},
        {"the header texts", "render:\n  header:\n    left: L\n    center: C\n    right: R\n",
         [](RenderConfig& c) {
             c.header.left = "L";
             c.header.center = "C";
             c.header.right = "R";
         }},
    });
}

TEST(ParseRenderConfig, Switches) {
    expect_cases({
        {"maybe sets header.enabled back to unset", "render:\n  header:\n    enabled: true\n    enabled: maybe\n",
         [](RenderConfig&) {}},
        {"cover and outline switches", "render:\n  cover:\n    enabled: off\n  outline:\n    enabled: \"no\"\n",
         [](RenderConfig& c) {
             c.cover.enabled = Flag::no;
             c.outline.enabled = Flag::no;
         }},
        {"components store yes and no",
         "render:\n  components:\n    table:\n      enabled: no\n"
         "    figure:\n      enabled: yes\n",
         [](RenderConfig& c) {
             c.components = {{"figure", true}, {"table", false}};
         }},
        {"maybe under a component stores nothing", "render:\n  components:\n    table:\n      enabled: maybe\n",
         [](RenderConfig&) {}},
        {"a later component line replaces the earlier",
         "render:\n  components:\n    table:\n      enabled: no\n"
         "      enabled: on\n",
         [](RenderConfig& c) {
             c.components = {{"table", true}};
         }},
        {"enabled at indent 4 directly under components is ignored", "render:\n  components:\n    enabled: false\n",
         [](RenderConfig&) {}},
        {"enabled deeper than 6 still counts", "render:\n  components:\n    table:\n          enabled: false\n",
         [](RenderConfig& c) {
             c.components = {{"table", false}};
         }},
        {"a new first-level key clears the component name",
         "render:\n  components:\n    table:\n  components:\n      enabled: false\n", [](RenderConfig&) {}},
    });
}

TEST(ParseRenderConfig, MaxDepth) {
    const struct {
        const char* value;
        std::optional<std::uint8_t> expected;
    } cases[] = {
        {"3", 3},
        {"\"3\"", 3},
        {"'3'", 3},
        {"+7", 7},
        {"0", 0},
        {"255", 255},
        {"007", 7},
        {"256", std::nullopt},
        {"300", std::nullopt},
        {"-1", std::nullopt},
        {"''", std::nullopt},
        {"+", std::nullopt},
        {"3.0", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"three", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("render:\n  outline:\n    max_depth: 9\n    max_depth: ") + c.value + "\n";
        EXPECT_EQ(parse_render_config(text).outline.max_depth, c.expected) << c.value;
    }
}

TEST(ParseRenderConfig, AssetsLogoOnlyFillsAnEmptyLogo) {
    expect_cases({
        {"assets / header_logo alone", "render:\n  assets:\n    header_logo: a.svg\n",
         [](RenderConfig& c) { c.header.logo = "a.svg"; }},
        {"assets / logo alone", "render:\n  assets:\n    logo: a.svg\n",
         [](RenderConfig& c) { c.header.logo = "a.svg"; }},
        {"header / logo before assets wins", "render:\n  header:\n    logo: h.svg\n  assets:\n    header_logo: a.svg\n",
         [](RenderConfig& c) { c.header.logo = "h.svg"; }},
        {"header / logo after assets overrides",
         "render:\n  assets:\n    header_logo: a.svg\n  header:\n    logo: h.svg\n",
         [](RenderConfig& c) { c.header.logo = "h.svg"; }},
        {"the first assets line wins", "render:\n  assets:\n    header_logo: a.svg\n    logo: b.svg\n",
         [](RenderConfig& c) { c.header.logo = "a.svg"; }},
    });
}

}  // namespace
}  // namespace vellumo::render
