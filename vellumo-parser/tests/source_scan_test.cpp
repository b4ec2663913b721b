// The one-pass source scan against the plain per-line tests it replaces, on
// sources built so that line feeds, tabs and multi-byte sequences fall on every
// side of its sixteen-byte blocks.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "source_scan.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::parser {
namespace {

// The line starts begin with 0 because the first line starts at offset 0, even in an empty source.
struct Expected {
    std::vector<std::size_t> starts{0};
    SourceScan scan;
};

// The reference splits the source at every line feed. Each line excludes its '\n', and the last
// line runs to the end. For "a\n", the starts are {0, 2} and the last line is empty. Each field is
// written only while it still equals no_line, so it ends as the first line holding a tab or
// carriage return, or the first line that is not valid UTF-8 on its own.
Expected scan_line_by_line(std::string_view source) {
    Expected expected;
    for (std::size_t pos = 0; pos < source.size(); ++pos)
        if (source[pos] == '\n') expected.starts.push_back(pos + 1);
    for (std::size_t line = 0; line < expected.starts.size(); ++line) {
        const std::size_t start = expected.starts[line];
        // A line ends one byte before the next start, which drops its line feed, or at the end of
        // the source for the last line.
        const std::size_t end = line + 1 < expected.starts.size() ? expected.starts[line + 1] - 1 : source.size();
        const std::string_view text = source.substr(start, end - start);
        if (expected.scan.first_control_line == no_line && text.find_first_of("\t\r") != std::string_view::npos)
            expected.scan.first_control_line = line;
        if (expected.scan.first_invalid_line == no_line && !text::is_valid_utf8(text))
            expected.scan.first_invalid_line = line;
    }
    return expected;
}

void expect_same_scan(const std::string& source) {
    const Expected expected = scan_line_by_line(source);
    // scan_source fills an arena-backed vector, so each call gets a fresh arena and the result is
    // copied into a std::vector for comparison.
    ast::ArenaVector<std::size_t> starts(ast::ArenaAllocator<std::size_t>(std::make_shared<ast::Arena>()));
    const SourceScan scan = scan_source(source, starts);
    const std::vector<std::size_t> got(starts.begin(), starts.end());
    EXPECT_EQ(got, expected.starts) << testing::PrintToString(source);
    EXPECT_EQ(scan.first_control_line, expected.scan.first_control_line) << testing::PrintToString(source);
    EXPECT_EQ(scan.first_invalid_line, expected.scan.first_invalid_line) << testing::PrintToString(source);
    // The line-feed count must equal the number of starts after the first.
    EXPECT_EQ(count_line_feeds(source), expected.starts.size() - 1) << testing::PrintToString(source);
}

TEST(SourceScan, PiecesAtEveryOffsetOfABlock) {
    // Pieces of one to four bytes: a line feed, a tab, a carriage return, UTF-8 sequences that are
    // valid and byte runs that are not.
    const std::string pieces[] = {
        "\n",       "\t",           "\r",   "\xc3\xa9", "\xe2\x80\xa8", "\xf0\x9f\x98\x80", "\xc3",
        "\xe2\x80", "\xf0\x9f\x98", "\xff", "\x80",     "\xed\xa0\x80", "\xc0\xaf",         "\xf4\x90\x80\x80",
    };
    for (const std::string& piece : pieces)
        for (std::size_t offset = 0; offset < 40; ++offset) {
            // Three shapes per offset: the piece followed by 20 plain bytes, the piece at the very
            // end, and the piece again after a line feed, followed by a line holding a tab.
            expect_same_scan(std::string(offset, 'a') + piece + std::string(20, 'b'));
            expect_same_scan(std::string(offset, 'a') + piece);  // the piece at the very end
            expect_same_scan(std::string(offset, 'a') + piece + "\n" + piece + "x\ty");
        }
}

TEST(SourceScan, RandomSourcesOfTheBytesThatMatter) {
    // The single bytes include lead and continuation bytes on their own, so random joins form both
    // valid and broken sequences across block and line edges. The sixteen-letter string fills a
    // whole block at once.
    const std::string alphabet[] = {"a",
                                    " ",
                                    "\n",
                                    "\t",
                                    "\r",
                                    "\xc3",
                                    "\xa9",
                                    "\xe2",
                                    "\x80",
                                    "\xf0",
                                    "\x9f",
                                    "\xff",
                                    "\xc3\xa9",
                                    "\xe2\x80\x83",
                                    "\xf0\x9f\x98\x80",
                                    "abcdefghijklmnop"};
    // The fixed seed gives the same 20,000 sources on every run.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<std::size_t> length(0, 60);
    for (int round = 0; round < 20'000; ++round) {
        std::string source;
        for (std::size_t i = length(random); i > 0; --i) source += alphabet[pick(random)];
        expect_same_scan(source);
        // Stops at the first failing source, so one fault does not print thousands of failures.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace vellumo::parser
