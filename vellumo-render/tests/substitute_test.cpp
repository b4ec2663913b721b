#include "substitute.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "substitution_stream.hpp"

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

// The stream must give exactly what substitute() gives, however the template
// and the values are cut into pieces.
TEST(SubstitutionStream, GivesTheSameTextAsSubstituteForEveryCut) {
    struct Case {
        const char* name;
        std::string template_text;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    const Case cases[] = {
        {"plain", "<t>{TITLE}</t>{BODY}<s>{STYLE}</s>", {{"{TITLE}", "T"}, {"{BODY}", "body"}, {"{STYLE}", "css"}}},
        {"twice", "{BODY}|{BODY}", {{"{BODY}", "b"}}},
        {"a later pair replaces inside a value", "[{BODY}]", {{"{BODY}", "a{X}b"}, {"{X}", "1"}}},
        {"an occurrence runs from a value into the template", "[{BODY}}]", {{"{BODY}", "a{X"}, {"{X}", "x"}}},
        {"a value is not searched by its own pair", "{BODY}", {{"{BODY}", "{BODY}"}, {"{X}", "x"}}},
        {"an earlier value is searched by a later pair", "{A}{B}", {{"{A}", "{B}"}, {"{B}", "b"}}},
        {"nested braces", "{{{X}}}", {{"{X}", "{"}, {"{{", "!"}}},
        {"half an occurrence at the end", "x{X", {{"{X}", "y"}}},
        {"overlapping candidates", "{X{X}}", {{"{X}", "1"}, {"{X}}", "2"}}},
        {"empty values and template", "", {{"{X}", ""}}},
        {"empty value", "a{X}b{X}", {{"{X}", ""}}},
    };
    for (const Case& c : cases) {
        std::vector<Substitution> pairs;
        for (const auto& [placeholder, value] : c.pairs) pairs.push_back({placeholder, value});
        const std::string expected = substitute(c.template_text, pairs);
        for (std::size_t cut = 0; cut <= c.template_text.size(); ++cut) {
            for (const bool values_by_writer : {false, true}) {
                std::vector<StreamedSubstitution> streamed;
                for (const auto& [placeholder, value] : c.pairs) {
                    if (!values_by_writer) {
                        streamed.push_back({placeholder, std::string_view(value)});
                        continue;
                    }
                    // One byte at a time.
                    streamed.push_back({placeholder, ValueWriter([&value](const TextSink& sink) {
                                            for (const char byte : value) sink(std::string_view(&byte, 1));
                                        })});
                }
                std::string result;
                SubstitutionStream stream(std::move(streamed), [&result](std::string_view piece) { result += piece; });
                stream.write(std::string_view(c.template_text).substr(0, cut));
                stream.write(std::string_view(c.template_text).substr(cut));
                stream.finish();
                EXPECT_EQ(result, expected) << c.name << ", cut at " << cut << (values_by_writer ? ", by writer" : "");
            }
        }
    }
}

}  // namespace
}  // namespace vellumo::render
