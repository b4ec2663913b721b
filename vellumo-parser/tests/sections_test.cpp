#include <gtest/gtest.h>

#include <string>

#include "parser_test_support.hpp"
#include "vellumo/test_support/texts.hpp"

namespace vellumo::parser {
namespace {

using test_support::with_front_matter;
using testing::outline;
using testing::parse_error;

// "1.1.1…" with `count` components.
std::string ones(std::size_t count) {
    std::string number = "1";
    // The loop starts at 1, so ones(3) is "1.1.1", while both ones(1) and ones(0) give "1".
    for (std::size_t i = 1; i < count; ++i) number += ".1";
    return number;
}

struct ErrorCase {
    std::string name;
    // The body is what with_front_matter wraps, so its line numbers in the messages start at 6.
    std::string body;  // starts on line 6
    std::string message;
};

TEST(Sections, NumberingErrors) {
    // Numbers compare by value. "01", "1." and "1" are the same section, so the second of them is
    // a duplicate. The message drops a trailing dot but keeps leading zeros ('1.01'), while a
    // missing parent is named in plain decimal ('1.2' for "01.02.1"). 18446744073709551615 is the
    // largest 64-bit value, so it converts and then breaks the first-section rule, while one more
    // overflows. A component of 301 that ends in an overflowing value gives the overflow message,
    // not the depth one.
    const ErrorCase cases[] = {
        {"first section 2", "2 Intro\n\nText.\n", "Line 6: First section under ROOT must start with 0 or 1."},
        {"jump", "1 A\n\n3 B\n", "Line 8: Section numbering jump: expected 2, got 3."},
        {"jump after a subsection", "1 A\n\n1.1 B\n\n1.3 C\n", "Line 10: Section numbering jump: expected 2, got 3."},
        {"first subsection 2", "1 A\n\n1.2 B\n", "Line 8: First subsection must start with 1."},
        {"first subsection 0", "1 A\n\n1.0 B\n", "Line 8: First subsection must start with 1."},
        {"missing parent", "1.1 A\n\n", "Line 6: Invalid hierarchy: parent section '1' is missing."},
        {"missing parent in plain decimal", "1 A\n\n01.02.1 B\n",
         "Line 8: Invalid hierarchy: parent section '1.2' is missing."},
        {"duplicate with leading zero", "1 A\n\n01 B\n", "Line 8: Duplicate section number '01' is forbidden."},
        {"duplicate without the dot", "1. A\n\n1 B\n", "Line 8: Duplicate section number '1' is forbidden."},
        {"duplicate with the dot", "1 A\n\n1. B\n", "Line 8: Duplicate section number '1' is forbidden."},
        {"duplicate subsection", "1 A\n\n1.1 B\n\n1.01. C\n", "Line 10: Duplicate section number '1.01' is forbidden."},
        {"256 components", ones(256) + " Deep\n\n", "Line 6: Section nesting too deep."},
        {"largest 64-bit value converts", "18446744073709551615 A\n\n",
         "Line 6: First section under ROOT must start with 0 or 1."},
        {"above 64 bits", "18446744073709551616 A\n\n", "number too large to fit in target type"},
        {"above 64 bits in a later component", "1 A\n\n1.99999999999999999999 B\n",
         "number too large to fit in target type"},
        {"conversion before the depth test", ones(300) + ".99999999999999999999 Deep\n\n",
         "number too large to fit in target type"},
        {"Arabic-Indic digit", "\xd9\xa1 A\n\n", "invalid digit found in string"},
        {"fullwidth digit in a component", "1 A\n\n1.\xef\xbc\x91 B\n", "invalid digit found in string"},
        {"first failing byte decides",
         "\xd9\xa1"
         "99999999999999999999 A\n\n",
         "invalid digit found in string"},
        {"overflow before a foreign digit", "99999999999999999999\xd9\xa1 A\n\n",
         "number too large to fit in target type"},
    };
    // Each case is labelled by its name, so a failing case can be told apart from the others.
    for (const auto& c : cases) EXPECT_EQ(parse_error(with_front_matter(c.body)), c.message) << c.name;
}

struct OutlineCase {
    std::string name;
    // The outline lists each section with its number as written, its level, its id and its source
    // line, and indents the blocks inside it.
    std::string body;  // starts on line 6
    std::string outline;
};

TEST(Sections, HeadingsAndHierarchy) {
    // Each parent keeps its own last child, so "1.2" may follow "2". A heading must have a blank
    // line before it: directly below text it joins the paragraph ("Text\n2 B"). At the end of the
    // source it also needs a final line feed. Section ids drop a trailing dot, but paragraph ids
    // keep the number as written ("p-2.-0"). Non-ASCII white space around the title is trimmed.
    const OutlineCase cases[] = {
        {"preface 0 then 1", "0 Preface\n\n1 Introduction\n",
         "section 0 \"Preface\" level=1 id=sec-0 line=6\n"
         "section 1 \"Introduction\" level=1 id=sec-1 line=8\n"},
        {"subsection after a later sibling of its parent", "1 A\n\n1.1 B\n\n2 C\n\n1.2 D\n",
         "section 1 \"A\" level=1 id=sec-1 line=6\n"
         "section 1.1 \"B\" level=2 id=sec-1.1 line=8\n"
         "section 2 \"C\" level=1 id=sec-2 line=10\n"
         "section 1.2 \"D\" level=2 id=sec-1.2 line=12\n"},
        {"first subsection after a later section", "1 A\n\n2 B\n\n1.1 C\n",
         "section 1 \"A\" level=1 id=sec-1 line=6\n"
         "section 2 \"B\" level=1 id=sec-2 line=8\n"
         "section 1.1 \"C\" level=2 id=sec-1.1 line=10\n"},
        {"trailing dot stays in the number", "1. A\n\n1.1 B\n\n1.2. C\n",
         "section 1. \"A\" level=1 id=sec-1 line=6\n"
         "section 1.1 \"B\" level=2 id=sec-1.1 line=8\n"
         "section 1.2. \"C\" level=2 id=sec-1.2 line=10\n"},
        {"leading zeros stay in the number and id", "01 A\n\n01.01 B\n",
         "section 01 \"A\" level=1 id=sec-01 line=6\n"
         "section 01.01 \"B\" level=2 id=sec-01.01 line=8\n"},
        {"title trimmed of Unicode white space", "1.\xe3\x80\x80 Spaced title\xc2\xa0\n\n",
         "section 1. \"Spaced title\" level=1 id=sec-1 line=6\n"},
        {"heading-like line below paragraph text", "1 A\n\nText\n2 B\n\nMore\n",
         "section 1 \"A\" level=1 id=sec-1 line=6\n"
         "  paragraph p-1-0 \"Text\\n2 B\"\n"
         "  paragraph p-1-1 \"More\"\n"},
        {"heading-like last line without a final line feed", "1 A\n\nText\n\n2 B",
         "section 1 \"A\" level=1 id=sec-1 line=6\n"
         "  paragraph p-1-0 \"Text\"\n"
         "  paragraph p-1-1 \"2 B\"\n"},
        {"heading-like last line with a final line feed", "1 A\n\nText\n\n2 B\n",
         "section 1 \"A\" level=1 id=sec-1 line=6\n"
         "  paragraph p-1-0 \"Text\"\n"
         "section 2 \"B\" level=1 id=sec-2 line=10\n"},
        {"heading between blank lines inside a section", "1 A\n\nText\n\n2. Something\n\nMore\n",
         "section 1 \"A\" level=1 id=sec-1 line=6\n"
         "  paragraph p-1-0 \"Text\"\n"
         "section 2. \"Something\" level=1 id=sec-2 line=10\n"
         "  paragraph p-2.-0 \"More\"\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(outline(with_front_matter(c.body)), c.outline) << c.name;
}

TEST(Sections, EmptySectionHasNoChildren) {
    EXPECT_EQ(outline(with_front_matter("1 A\n\n\n\n2 B\n\n")),
              "section 1 \"A\" level=1 id=sec-1 line=6\n"
              "section 2 \"B\" level=1 id=sec-2 line=10\n");
}

// The source starts with a heading, and no front matter is added.
TEST(Sections, HeadingOnLineOneIsTheBodyStart) {
    // Line 1 is a heading, so the front matter is empty and the title is missing.
    EXPECT_EQ(parse_error("1 Intro\n\n"), "Line 1: Missing Title Paragraph (line 1 must be Title).");
}

TEST(Sections, DeepestNumberingIsAccepted) {
    std::string body;
    for (std::size_t depth = 1; depth <= 255; ++depth) body += ones(depth) + " Level\n\n";
    const auto result = outline(with_front_matter(body));
    // Only the deepest heading is looked for; the first 200 characters of the outline label a
    // failure.
    EXPECT_NE(result.find("level=255 id=sec-" + ones(255) + " line=514\n"), std::string::npos) << result.substr(0, 200);
}

}  // namespace
}  // namespace vellumo::parser
