/*
 * Pins the text of format_error_report. The report is the message after "Error: ", then a blank
 * line and a "Caused by:" block when there are causes. wrap makes its argument the message and
 * puts the earlier message first in causes. A single cause is indented four spaces, while several
 * are numbered with indexes right-aligned in five columns.
 */
#include "vellumo/error.hpp"

#include <gtest/gtest.h>

namespace vellumo {
namespace {

TEST(ErrorReport, MessageOnly) { EXPECT_EQ(format_error_report(Error("boom")), "Error: boom\n"); }

TEST(ErrorReport, OneCauseIsIndentedFourSpaces) {
    const Error e = Error("No such file or directory (os error 2)").wrap("failed to read input file: x.vlm");
    EXPECT_EQ(format_error_report(e),
              "Error: failed to read input file: x.vlm\n\nCaused by:\n    No such file or directory (os error 2)\n");
}

TEST(ErrorReport, SeveralCausesAreNumberedInFiveColumns) {
    const Error e = Error("inner").wrap("middle").wrap("outer");
    // The last wrap is the message, and the causes run from the most recent wrap down to the first
    // message.
    EXPECT_EQ(e.causes, (std::vector<std::string>{"middle", "inner"}));
    EXPECT_EQ(format_error_report(e), "Error: outer\n\nCaused by:\n    0: middle\n    1: inner\n");
}

TEST(ErrorReport, ContinuationLinesOfMultiLineCauses) {
    EXPECT_EQ(format_error_report(Error("a\nb").wrap("top")), "Error: top\n\nCaused by:\n    a\n    b\n");
    // The continuation "b" is indented seven spaces, under the text after "    1: ".
    EXPECT_EQ(format_error_report(Error("a\nb").wrap("mid").wrap("top")),
              "Error: top\n\nCaused by:\n    0: mid\n    1: a\n       b\n");
}

TEST(ErrorReport, IndexesBeyondOneDigitStayRightAligned) {
    Error e("c0");
    // Eleven wraps leave "c11" as the message and causes "c10" to "c0", indexes 0 to 10.
    for (int i = 1; i <= 11; ++i) e = std::move(e).wrap("c" + std::to_string(i));
    const std::string report = format_error_report(e);
    EXPECT_NE(report.find("\n    9: c1\n"), std::string::npos);
    EXPECT_NE(report.find("\n   10: c0\n"), std::string::npos);
}

}  // namespace
}  // namespace vellumo
