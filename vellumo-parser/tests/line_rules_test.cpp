/*
 * Checks the per-line rules of parse_document through the message that testing::parse_error
 * returns: tab characters, carriage returns, trailing spaces, a length cap counted in characters
 * rather than bytes, and invalid UTF-8. The error cases fix which error is reported when several
 * apply, and the accepted cases probe each limit from the other side. Two more tests show that a
 * final line feed makes no difference and that an empty source fails on its missing title.
 */
#include <gtest/gtest.h>

#include <string>

#include "parser_test_support.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/test_support/texts.hpp"

namespace vellumo::parser {
namespace {

using test_support::repeated;
using test_support::with_front_matter;
using testing::parse_error;

// The name labels a failing case in the test output; the message is the exact text parse_error
// must return, line prefix included.
struct ErrorCase {
    std::string name;
    std::string source;
    std::string message;
};

std::string lines_of(std::size_t count, const std::string& line) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += line + "\n";
    return text;
}

TEST(LineRules, FirstFailingTestOfFirstFailingLineDecides) {
    const std::string valid = with_front_matter("1. Intro\n\nText.\n");
    const ErrorCase cases[] = {
        {"tab", "Title\n\tx\n", "Line 2: Tab character is forbidden (spaces only)."},
        {"tab before trailing space", "Title\nx\t \n", "Line 2: Tab character is forbidden (spaces only)."},
        {"carriage return", "Title\nx\ry\n", "Line 2: Windows-style CR characters are forbidden."},
        {"carriage return before trailing space", "Title\nx\r \n",
         "Line 2: Windows-style CR characters are forbidden."},
        {"tab before carriage return", "x\r\t\n", "Line 1: Tab character is forbidden (spaces only)."},
        {"CR LF line ends", "Title\r\n\r\n Author: A\r\n", "Line 1: Windows-style CR characters are forbidden."},
        {"trailing space", "Title \n", "Line 1: Trailing whitespace is forbidden."},
        {"line of spaces", "Title\n\n   \n", "Line 3: Trailing whitespace is forbidden."},
        {"too long", "Title\n" + std::string(10'001, 'a') + "\n", "Line 2: Maximum line length is 10_000 characters."},
        {"too long in code points", "Title\n" + repeated("\xc3\xa9", 10'001) + "\n",
         "Line 2: Maximum line length is 10_000 characters."},
        {"wins over an earlier structural error", " Bad title\n" + lines_of(38, "x") + "x \n",
         "Line 40: Trailing whitespace is forbidden."},
        {"wins over an error in the body", valid + "\n indented\n\nlast \n",
         "Line 12: Trailing whitespace is forbidden."},
        {"invalid UTF-8", "Title\n\xff\n", "Line 2: Invalid UTF-8 byte sequence."},
        {"truncated UTF-8 at the end", "Title\n\xc9", "Line 2: Invalid UTF-8 byte sequence."},
        {"line rules win over invalid UTF-8", "\xff\nx\t\n", "Line 2: Tab character is forbidden (spaces only)."},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_error(c.source), c.message) << c.name;
}

TEST(LineRules, AcceptedLines) {
    // The 10,000 limit is inclusive and counts characters: 10,000 two-byte or four-byte characters
    // pass here, while 10,001 one-byte or two-byte characters fail in the cases above.
    const std::string cases[] = {
        std::string(10'000, 'a'), repeated("\xc3\xa9", 10'000), repeated("\xf0\x9f\x98\x80", 10'000),
        "ends in a no-break space\xc2\xa0",  // only U+0020 counts as trailing whitespace
    };
    for (const auto& line : cases) {
        // Only the first 30 bytes label a failure, since these lines run up to 40,000 bytes.
        EXPECT_EQ(parse_error(with_front_matter("1. Intro\n\n" + line + "\n")), "<no error>") << line.substr(0, 30);
    }
}

TEST(LineRules, FinalLineFeedChangesNothing) {
    const std::string source = with_front_matter("1. Intro\n\nText.\n");
    const auto with_feed = parse_document(source);
    // Dropping the last character removes the final line feed of the body, and the two parses must
    // still yield equal documents.
    const auto without_feed = parse_document(source.substr(0, source.size() - 1));
    ASSERT_TRUE(with_feed.has_value());
    ASSERT_TRUE(without_feed.has_value());
    EXPECT_EQ(*with_feed, *without_feed);
}

TEST(LineRules, EmptySourceHasNoTitle) {
    EXPECT_EQ(parse_error(""), "Line 1: Missing Title Paragraph (line 1 must be Title).");
    EXPECT_EQ(parse_error("\n\n"), "Line 1: Missing Title Paragraph (line 1 must be Title).");
}

}  // namespace
}  // namespace vellumo::parser
