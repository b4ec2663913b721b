/*
 * Checks the slug and section-anchor rules with table-driven cases. slugify lowercases ASCII
 * letters and keeps digits, hyphens and underscores. It turns runs of white space, dots and
 * hyphens into one hyphen and trims them at both ends. It drops every other character, including
 * non-ASCII letters, zero-width space and malformed UTF-8. section_anchor is checked both with a
 * node id and with its fallback built from the section number and title.
 */
#include "anchor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vellumo/test_support/trees.hpp"

namespace {

using vellumo::render::section_anchor;
using vellumo::render::slugify;
using vellumo::test_support::section_with_id;

TEST(Slugify, MapsDropsAndCollapses) {
    struct Case {
        std::string input, expected;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"---", ""},
        {"--A__B . C--", "a__b-c"},
        {"Überblick", "berblick"},
        {"Hello World", "hello-world"},
        {"sec-1-2", "sec-1-2"},
        {"Sec 1.2", "sec-1-2"},
        {"1.", "1"},
        {"a..b", "a-b"},
        {"a - b", "a-b"},
        {"a-é-b", "a-b"},  // a dropped character between hyphens still lets them collapse
        {"a!@#$%^&*()+=b", "ab"},
        {"a\tb\nc\rd\ve\ff", "a-b-c-d-e-f"},
        {"a\xC2\x85"
         "b\xC2\xA0"
         "c\xE1\x9A\x80"
         "d",
         "a-b-c-d"},  // U+0085, U+00A0, U+1680
        // U+2000, U+200A, U+2028, U+2029
        {"a\xE2\x80\x80"
         "b\xE2\x80\x8A"
         "c\xE2\x80\xA8"
         "d\xE2\x80\xA9"
         "e",
         "a-b-c-d-e"},
        {"a\xE2\x80\xAF"
         "b\xE2\x81\x9F"
         "c\xE3\x80\x80"
         "d",
         "a-b-c-d"},  // U+202F, U+205F, U+3000
        {"a\xE2\x80\x8B"
         "b",
         "ab"},                // U+200B is not white space
        {"ÄÖÜ 日本語 ٣", ""},  // non-ASCII letters and digits are dropped
        {"Ça va", "a-va"},
        {"Mixed_Case-09", "mixed_case-09"},
        {"a\xE2\x80"
         "b\xC2",
         "ab"},  // malformed UTF-8 is dropped
    };
    for (const auto& c : cases) EXPECT_EQ(slugify(c.input), c.expected) << c.input;
}

// The id is not used as written: it is slugified, so "Sec 1.2" gives "sec-1-2". An id that
// slugifies to nothing gives an empty anchor rather than falling back to the number and title.
TEST(SectionAnchor, UsesTheNodeIdWhenThereIsOne) {
    EXPECT_EQ(section_anchor(section_with_id("1.2", "Scope", 0, "sec-1-2")), "sec-1-2");
    EXPECT_EQ(section_anchor(section_with_id("1.2", "Scope", 0, "Sec 1.2")), "sec-1-2");
    EXPECT_EQ(section_anchor(section_with_id("1.2", "Scope", 0, "日本")), "");
}

// With an empty id, the number and title are joined into one slug: "2.3" and "Usage Notes" give
// "2-3-usage-notes". A title with no ASCII letters or digits leaves just the number. "1." loses
// its trailing dot before the join.
TEST(SectionAnchor, FallsBackToNumberAndTitle) {
    EXPECT_EQ(section_anchor(section_with_id("2.3", "Usage Notes", 0, "")), "2-3-usage-notes");
    EXPECT_EQ(section_anchor(section_with_id("4", "日本語", 0, "")), "4");
    EXPECT_EQ(section_anchor(section_with_id("1.", "Purpose", 0, "")), "1-purpose");
    EXPECT_EQ(section_anchor(section_with_id("", "", 0, "")), "");
}

}  // namespace
