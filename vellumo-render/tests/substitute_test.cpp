#include "vellumo/render/substitute.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumo::render {
namespace {

struct SubstituteCase {
    const char* name;
    std::string template_text;
    std::vector<Substitution> pairs;
    std::string expected;
};

TEST(Substitute, ReplacesPairsInOrder) {
    const SubstituteCase cases[] = {
        {"no pairs", "a {X} b", {}, "a {X} b"},
        {"every occurrence", "{X}-{X}-{X}", {{"{X}", "1"}}, "1-1-1"},
        {"unfilled placeholders stay", "{X} {Y}", {{"{X}", "1"}}, "1 {Y}"},
        {"a value is not searched for its own placeholder", "{X}", {{"{X}", "{X}{X}"}}, "{X}{X}"},
        {"later pairs see earlier values", "{A}", {{"{A}", "<{B}>"}, {"{B}", "b"}}, "<b>"},
        {"earlier pairs do not see later values", "{B}", {{"{A}", "a"}, {"{B}", "{A}"}}, "{A}"},
        {"empty values remove the placeholder", "x{A}y", {{"{A}", ""}}, "xy"},
        {"the text around a value is not rescanned by the same pair", "{{A}A}", {{"{A}", "{"}}, "{{A}"},
        {"occurrences formed by an earlier replacement are seen by a later pair", "{{A}B}",
         {{"{A}", ""}, {"{B}", "b"}}, "b"},
        {"an empty placeholder replaces nothing", "abc", {{"", "x"}}, "abc"},
        {"placeholders need not be in braces", "a\nb\n", {{"\n", "<br/>\n"}}, "a<br/>\nb<br/>\n"},
        {"empty template", "", {{"{X}", "1"}}, ""},
        {"text without the placeholder is unchanged", "plain text", {{"{X}", "1"}}, "plain text"},
        {"an occurrence may run from a value into the template", "{X}B}", {{"{X}", "{"}, {"{B}", "b"}}, "b"},
        {"an occurrence may run from the template into a value", "{B{X}", {{"{X}", "}"}, {"{B}", "b"}}, "b"},
        {"an occurrence may run across several values", "{X}{Y}{Z}",
         {{"{X}", "{"}, {"{Y}", "B"}, {"{Z}", "}"}, {"{B}", "b"}}, "b"},
        {"a value without braces does not hide braces elsewhere", "{A}{B}",
         {{"{A}", "plain"}, {"{B}", "{C}"}, {"{C}", "c"}}, "plainc"},
        {"the same value twice, searched in both places", "{A}-{A}", {{"{A}", "{B}"}, {"{B}", "b"}}, "b-b"},
    };
    for (const SubstituteCase& c : cases) EXPECT_EQ(substitute(c.template_text, c.pairs), c.expected) << c.name;
}

TEST(Substitute, TakesABracedListOfPairs) {
    EXPECT_EQ(substitute("<{TAG}>{ITEMS}</{TAG}>", {{"{TAG}", "ul"}, {"{ITEMS}", "<li>a</li>"}}),
              "<ul><li>a</li></ul>");
}

// A quadratic replacement would take minutes here; a linear one is instant.
TEST(Substitute, ManyOccurrencesOfOnePlaceholder) {
    std::string template_text;
    for (int i = 0; i < 100000; ++i) template_text += "{X}.";
    const std::string result = substitute(template_text, {{"{X}", "ab"}});
    ASSERT_EQ(result.size(), 300000u);
    EXPECT_EQ(result.substr(0, 6), "ab.ab.");
    EXPECT_EQ(result.find('{'), std::string::npos);
}

TEST(Substitute, LargeValueSeenByManyLaterPairs) {
    const std::string body(10'000'000, 'x');
    std::vector<Substitution> pairs{{"{BODY}", body}};
    const std::vector<std::string> names = {"{A}", "{B}", "{C}", "{D}", "{E}", "{F}", "{G}", "{H}"};
    for (const std::string& name : names) pairs.push_back({name, ""});
    const std::string result = substitute("<{BODY}{H}>", pairs);
    EXPECT_EQ(result.size(), body.size() + 2);
    EXPECT_EQ(result.front(), '<');
    EXPECT_EQ(result.back(), '>');
}

TEST(SubstituteAround, BuildsThePageAroundItsBody) {
    std::string page = "<p>body</p>";
    substitute_around(page, "<t>{TITLE}</t>{BODY}<s>{STYLE}</s>",
                      {{"{TITLE}", "Title"}, {"{BODY}", page}, {"{STYLE}", "css"}});
    EXPECT_EQ(page, "<t>Title</t><p>body</p><s>css</s>");
}

TEST(SubstituteAround, GivesTheSameTextAsSubstitute) {
    struct Case {
        const char* name;
        std::string text;
        std::string template_text;
        std::vector<std::pair<std::string, std::string>> other_pairs;  // after the text's own pair
    };
    const Case cases[] = {
        {"once, whole", "body", "[{BODY}]", {{"{X}", "x"}}},
        {"twice", "body", "{BODY}|{BODY}", {}},
        {"not at all", "body", "no placeholder", {}},
        {"a later pair replaces inside the text", "a{X}b", "[{BODY}]", {{"{X}", "1"}}},
        {"an occurrence runs from the text into the template", "a{X", "[{BODY}}]", {{"{X}", "x"}}},
        {"empty text", "", "[{BODY}{X}]", {{"{X}", "x"}}},
        {"short text", "ab", "{BODY}{BODY}{X}", {{"{X}", "{BODY}"}}},
    };
    for (const Case& c : cases) {
        std::vector<Substitution> pairs{{"{BODY}", c.text}};
        for (const auto& [placeholder, value] : c.other_pairs) pairs.push_back({placeholder, value});
        const std::string expected = substitute(c.template_text, pairs);

        std::string text = c.text;
        pairs.front().value = text;
        substitute_around(text, c.template_text, pairs);
        EXPECT_EQ(text, expected) << c.name;
    }
}

}  // namespace
}  // namespace vellumo::render
