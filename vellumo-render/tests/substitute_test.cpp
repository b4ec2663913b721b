/*
 * Checks the placeholder substitution against one shared table of cases. Each pair is applied in
 * order to the text the earlier pairs produced. A value is not searched again by its own pair, but
 * later pairs see it, and an occurrence may run across the edge of a value. The one-shot
 * substitute and append_substituted calls must give each case's text. So must SubstitutionStream,
 * for every two-piece cut of the template and with values handed over whole or a byte at a time.
 * Further tests cover long inputs, how many occurrences and later pairs the functions cope with,
 * and the page size limit, which throws before anything is written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_size_limit.hpp"
#include "substitution_stream.hpp"

namespace vellumo::render {
namespace {

// pairs holds owned strings so that the table can lend views of its values to the Substitution
// entries built from it.
struct SubstituteCase {
    const char* name;
    std::string template_text;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string expected;
};

// Worked example for "nested braces": "{{{X}}}" with {X} to "{" gives "{{{}}". The pair "{{" then
// takes the first two braces, left to right and without overlap, leaving "!{}}". In "overlapping
// candidates", "{X{X}}" becomes "{X1}" first, so "{X}}" no longer occurs.
const SubstituteCase substitute_cases[] = {
    {"no pairs", "a {X} b", {}, "a {X} b"},
    {"every occurrence", "{X}-{X}-{X}", {{"{X}", "1"}}, "1-1-1"},
    {"unfilled placeholders stay", "{X} {Y}", {{"{X}", "1"}}, "1 {Y}"},
    {"a value is not searched for its own placeholder", "{X}", {{"{X}", "{X}{X}"}}, "{X}{X}"},
    {"later pairs see earlier values", "{A}", {{"{A}", "<{B}>"}, {"{B}", "b"}}, "<b>"},
    {"earlier pairs do not see later values", "{B}", {{"{A}", "a"}, {"{B}", "{A}"}}, "{A}"},
    {"empty values remove the placeholder", "x{A}y", {{"{A}", ""}}, "xy"},
    {"the text around a value is not rescanned by the same pair", "{{A}A}", {{"{A}", "{"}}, "{{A}"},
    {"occurrences formed by an earlier replacement are seen by a later pair",
     "{{A}B}",
     {{"{A}", ""}, {"{B}", "b"}},
     "b"},
    {"an empty placeholder replaces nothing", "abc", {{"", "x"}}, "abc"},
    {"placeholders need not be in braces", "a\nb\n", {{"\n", "<br/>\n"}}, "a<br/>\nb<br/>\n"},
    {"placeholders with different first characters", "a\n{X}\n", {{"\n", "|"}, {"{X}", "x"}}, "a|x|"},
    {"empty template", "", {{"{X}", "1"}}, ""},
    {"text without the placeholder is unchanged", "plain text", {{"{X}", "1"}}, "plain text"},
    {"an occurrence may run from a value into the template", "{X}B}", {{"{X}", "{"}, {"{B}", "b"}}, "b"},
    {"an occurrence may run from the template into a value", "{B{X}", {{"{X}", "}"}, {"{B}", "b"}}, "b"},
    {"an occurrence may run across several values",
     "{X}{Y}{Z}",
     {{"{X}", "{"}, {"{Y}", "B"}, {"{Z}", "}"}, {"{B}", "b"}},
     "b"},
    {"a value without braces does not hide braces elsewhere",
     "{A}{B}",
     {{"{A}", "plain"}, {"{B}", "{C}"}, {"{C}", "c"}},
     "plainc"},
    {"the same value twice, searched in both places", "{A}-{A}", {{"{A}", "{B}"}, {"{B}", "b"}}, "b-b"},
    {"plain",
     "<t>{TITLE}</t>{BODY}<s>{STYLE}</s>",
     {{"{TITLE}", "T"}, {"{BODY}", "body"}, {"{STYLE}", "css"}},
     "<t>T</t>body<s>css</s>"},
    {"a later pair replaces inside a value", "[{BODY}]", {{"{BODY}", "a{X}b"}, {"{X}", "1"}}, "[a1b]"},
    {"an occurrence runs from a value into the rest of the template",
     "[{BODY}}]",
     {{"{BODY}", "a{X"}, {"{X}", "x"}},
     "[ax]"},
    {"nested braces", "{{{X}}}", {{"{X}", "{"}, {"{{", "!"}}, "!{}}"},
    {"half an occurrence at the end", "x{X", {{"{X}", "y"}}, "x{X"},
    {"overlapping candidates", "{X{X}}", {{"{X}", "1"}, {"{X}}", "2"}}, "{X1}"},
    {"empty value", "a{X}b{X}", {{"{X}", ""}}, "ab"},
};

// Each entry's value is a string_view into c.pairs, so c must outlive the returned entries and
// anything made from them.
std::vector<Substitution> text_pairs(const SubstituteCase& c) {
    std::vector<Substitution> pairs;
    for (const auto& [placeholder, value] : c.pairs) pairs.push_back({placeholder, std::string_view(value)});
    return pairs;
}

TEST(Substitute, ReplacesPairsInOrder) {
    for (const SubstituteCase& c : substitute_cases) {
        EXPECT_EQ(substitute(c.template_text, text_pairs(c)), c.expected) << c.name;
    }
}

// The same text, however the template is cut into pieces and whether the
// values are texts or writers that hand them on a byte at a time.
TEST(SubstitutionStream, GivesTheSameTextForEveryCut) {
    // The cut runs from 0 to the full size inclusive, so a first or second write that is empty is
    // covered too.
    for (const SubstituteCase& c : substitute_cases) {
        for (std::size_t cut = 0; cut <= c.template_text.size(); ++cut) {
            // With values_by_writer, a value only reaches the stream through a sink, one byte per
            // call, so an occurrence split across value bytes must still be found.
            for (const bool values_by_writer : {false, true}) {
                std::vector<Substitution> pairs = text_pairs(c);
                if (values_by_writer) {
                    for (Substitution& pair : pairs) {
                        // The lambda captures the view by value, so it still points into the
                        // case's strings when the stream runs it.
                        pair.value =
                            ValueWriter([value = std::get<std::string_view>(pair.value)](const TextSink& sink) {
                                for (const char& byte : value) sink(std::string_view(&byte, 1));
                            });
                    }
                }
                std::string result;
                // The stream takes the pairs by move and passes each finished piece to this sink,
                // which builds the whole output in result.
                SubstitutionStream stream(std::move(pairs), [&result](std::string_view piece) { result += piece; });
                stream.write(std::string_view(c.template_text).substr(0, cut));
                stream.write(std::string_view(c.template_text).substr(cut));
                // The text is compared only after finish. Anything the stream still holds back as
                // a possible start of an occurrence, such as the trailing "{X" of "x{X", must have
                // reached result by then.
                stream.finish();
                EXPECT_EQ(result, c.expected)
                    << c.name << ", cut at " << cut << (values_by_writer ? ", by writer" : "");
            }
        }
    }
}

// The pairs can be given as a braced list; "{TAG}" is replaced at both of its places.
TEST(Substitute, TakesABracedListOfPairs) {
    EXPECT_EQ(substitute("<{TAG}>{ITEMS}</{TAG}>", {{"{TAG}", "ul"}, {"{ITEMS}", "<li>a</li>"}}),
              "<ul><li>a</li></ul>");
}

// The second call must keep "<main>xx" in front and append after it rather than overwrite it. Its
// long run of dots before the placeholder also exercises a template far larger than the first one.
TEST(Substitute, AppendsToWhatTheTextHolds) {
    std::string out = "<main>";
    append_substituted(out, "{X}{X}", {{"{X}", "x"}});
    append_substituted(out, std::string(100'000, '.') + "{X}", {{"{X}", "</main>"}});
    EXPECT_EQ(out, "<main>xx" + std::string(100'000, '.') + "</main>");
}

// A quadratic replacement would take minutes here; a linear one is instant.
TEST(Substitute, ManyOccurrencesOfOnePlaceholder) {
    // 100000 copies of "{X}." make 400000 bytes. Each "{X}" (3 bytes) becomes "ab" (2 bytes), so
    // 100000 × 3 = 300000 bytes remain.
    std::string template_text;
    for (int i = 0; i < 100000; ++i) template_text += "{X}.";
    const std::string result = substitute(template_text, {{"{X}", "ab"}});
    ASSERT_EQ(result.size(), 300000u);
    EXPECT_EQ(result.substr(0, 6), "ab.ab.");
    EXPECT_EQ(result.find('{'), std::string::npos);
}

// The 10 MB value is seen by eight later pairs. Only {H} occurs, and its empty value removes it,
// so the result is the body plus "<" and ">".
TEST(Substitute, LargeValueSeenByManyLaterPairs) {
    const std::string body(10'000'000, 'x');
    std::vector<Substitution> pairs{{"{BODY}", std::string_view(body)}};
    const std::vector<std::string> names = {"{A}", "{B}", "{C}", "{D}", "{E}", "{F}", "{G}", "{H}"};
    for (const std::string& name : names) pairs.push_back({name, std::string_view()});
    const std::string result = substitute("<{BODY}{H}>", pairs);
    EXPECT_EQ(result.size(), body.size() + 2);
    EXPECT_EQ(result.front(), '<');
    EXPECT_EQ(result.back(), '>');
}

// A template that repeats a large value past the page size limit stops
// before the value is copied at all.
TEST(Substitute, StopsAtThePageSizeLimitBeforeCopying) {
    // The loop adds max_page_bytes / 2^20 + 1 copies of a 1 MiB value, one copy more than fits.
    // out must stay empty, so the limit is checked before any byte is appended.
    const std::string value(1 << 20, 'v');
    std::string template_text;
    for (std::size_t copies = 0; copies <= max_page_bytes / value.size(); ++copies) template_text += "{V}";
    std::string out;
    EXPECT_THROW(append_substituted(out, template_text, {{"{V}", std::string_view(value)}}), PageTooLarge);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace vellumo::render
