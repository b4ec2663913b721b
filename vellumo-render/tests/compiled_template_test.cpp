// Block templates split once into pieces give exactly the bytes of
// substituting their pairs one after another: on the built-in templates, on
// templates and values made to fool the split (braces around and inside
// values, occurrences formed across values), and on many generated ones,
// with substitute() as the oracle.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "compiled_template.hpp"
#include "substitution_stream.hpp"
#include "vellumo/render.hpp"

namespace vellumo::render {
namespace {

struct FillCase {
    const char* name;
    std::string template_text;
    std::vector<std::string_view> placeholders;
    std::vector<std::string> values;
    bool split;  // whether the template is split into pieces
};

std::vector<std::string_view> views(const std::vector<std::string>& values) { return {values.begin(), values.end()}; }

std::string substituted(const std::string& template_text, const std::vector<std::string_view>& placeholders,
                        const std::vector<std::string>& values) {
    std::vector<Substitution> pairs;
    for (std::size_t i = 0; i < values.size(); ++i) pairs.push_back({placeholders[i], std::string_view(values[i])});
    return substitute(template_text, std::move(pairs));
}

std::string filled(const CompiledTemplate& compiled, const std::vector<std::string>& values) {
    std::string out = "before|";
    append_filled(out, compiled, views(values));
    return out.substr(7);
}

// The last value written in place by a fill, as a section's children are.
std::string filled_in_place(const CompiledTemplate& compiled, const std::vector<std::string>& values) {
    const std::vector<std::string_view> all = views(values);
    std::string out;
    append_filled(out, compiled, std::span(all).first(all.size() - 1), [&] { out += values.back(); });
    return out;
}

// The value of `slot` written in place, as a list's items are.
std::string filled_writing(const CompiledTemplate& compiled, const std::vector<std::string>& values, std::size_t slot) {
    std::string out = "before|";
    append_filled_writing(out, compiled, views(values), slot, [&](std::string& to) { to += values[slot]; });
    return out.substr(7);
}

const std::vector<std::string_view> section = {"{LEVEL}", "{ANCHOR}", "{HLEVEL}", "{SECNUM}", "{TITLE}", "{CONTENT}"};
const std::vector<std::string_view> list = {"{TAG}", "{LIST_CLASS}", "{ITEMS}", "{CONTENT}"};
const std::vector<std::string_view> abc = {"{A}", "{B}", "{C}"};

const FillCase fill_cases[] = {
    {"built-in section",
     builtin_templates().section,
     section,
     {"1", "sec-1", "2", "1.", "Title &amp; }", "<p>x</p>"},
     true},
    {"built-in list", builtin_templates().list, list, {"ul", "vlm-bullet-list", "<li>a } b</li>\n", ""}, true},
    {"a value with an opening brace is filled by substitution", "<{A}|{B}>", abc, {"{B", "}x", "c"}, true},
    {"a value holding a later placeholder", "[{A}]", abc, {"{C}", "b", "c"}, true},
    {"an occurrence from the template into a value", "{B{A}", abc, {"}", "b", "c"}, false},
    {"an occurrence across an empty value", "{{A}B}", abc, {"", "b", "c"}, false},
    {"an opening brace closed before the value", "{x}{A}{B}", abc, {"a}", "b", "c"}, true},
    {"an unclosed brace after the last value", "{A}{B}{", abc, {"a", "b", "c"}, true},
    {"style rules around the values", "p{color:red} {A} q{x:y}{B}", abc, {"a", "b", "c"}, true},
    {"an open style rule before a value", "p { {A} }", abc, {"a", "b", "c"}, false},
    {"placeholders repeated", "{A}{A}{B}{C}{C}{A}", abc, {"a", "", "ccc"}, true},
    {"placeholders not in the template", "plain", abc, {"a", "b", "c"}, true},
    {"a placeholder left half open", "{A", abc, {"a", "b", "c"}, true},
    {"an empty template", "", abc, {"a", "b", "c"}, true},
    {"a placeholder that is not a name in braces", "a\nb{A}", {"\n", "{A}"}, {"<br/>", "a"}, false},
    {"an empty placeholder replaces nothing", "x{A}y", {"", "{A}"}, {"z", "a"}, true},
    {"the same placeholder twice", "{A}{B}", {"{A}", "{A}", "{B}"}, {"a", "b", "c"}, true},
};

TEST(CompiledTemplate, GivesTheBytesOfSubstitution) {
    for (const FillCase& c : fill_cases) {
        const CompiledTemplate compiled(c.template_text, c.placeholders);
        EXPECT_EQ(compiled.split(), c.split) << c.name;
        const std::string expected = substituted(c.template_text, c.placeholders, c.values);
        EXPECT_EQ(filled(compiled, c.values), expected) << c.name;
        EXPECT_EQ(filled_in_place(compiled, c.values), expected) << c.name;
        for (std::size_t slot = 0; slot < c.values.size(); ++slot)
            EXPECT_EQ(filled_writing(compiled, c.values, slot), expected) << c.name << ", slot " << slot;
    }
}

TEST(CompiledTemplate, AValueWrittenInPlaceWithAnOpeningBraceIsTakenBack) {
    const CompiledTemplate compiled("<{A}>{B}", {"{A}", "{B}"});
    ASSERT_TRUE(compiled.split());
    EXPECT_EQ(filled_writing(compiled, {"x{B}y", "b"}, 0), "<xby>b");
}

TEST(CompiledTemplate, PageSizeLimitIsKeptWithoutCopying) {
    std::string template_text;
    for (int i = 0; i < 2049; ++i) template_text += "{A}";
    const CompiledTemplate compiled(template_text, {"{A}"});
    const std::string value(1 << 20, 'v');  // 2049 copies pass 2 GiB
    std::string out;
    EXPECT_THROW(append_filled(out, compiled, std::vector<std::string_view>{value}), PageTooLarge);
    EXPECT_TRUE(out.empty());
}

// Templates and values from pieces that make and break placeholders.
std::string random_text(std::mt19937& random, std::size_t max_pieces, const std::vector<std::string>& alphabet) {
    std::string text;
    const std::size_t pieces = std::uniform_int_distribution<std::size_t>(0, max_pieces)(random);
    for (std::size_t i = 0; i < pieces; ++i)
        text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    return text;
}

TEST(CompiledTemplate, GeneratedTemplatesGiveTheBytesOfSubstitution) {
    const std::vector<std::string> template_pieces = {"{", "}", "A", "B", "C", "x", "{A}", "{B}", "{C}", "{AB}", " "};
    const std::vector<std::string> value_pieces = {"{", "}", "A", "B", "x", "{A}", "{C}", "&#123;", ""};
    std::mt19937 random(20261214);
    int split = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string template_text = random_text(random, 12, template_pieces);
        std::vector<std::string_view> placeholders = abc;
        std::shuffle(placeholders.begin(), placeholders.end(), random);
        std::vector<std::string> values;
        // Most values without opening braces, as escaped text is.
        const std::vector<std::string> escaped = {"a", "}"};
        const bool any_braces = round % 3 == 0;
        for (int i = 0; i < 3; ++i)
            values.push_back(any_braces ? random_text(random, 4, value_pieces) : random_text(random, 3, escaped));
        const CompiledTemplate compiled(template_text, placeholders);
        if (compiled.split()) ++split;
        const std::string expected = substituted(template_text, placeholders, values);
        ASSERT_EQ(filled(compiled, values), expected) << template_text;
        ASSERT_EQ(filled_in_place(compiled, values), expected) << template_text;
        ASSERT_EQ(filled_writing(compiled, values, round % 3), expected) << template_text;
    }
    EXPECT_GT(split, 5000);  // the pieces, not only the fallback, were compared
}

}  // namespace
}  // namespace vellumo::render
