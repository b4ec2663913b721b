// The event stream's text, the script added to served pages, and the state
// that the server answers from.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "serve/event_stream.hpp"
#include "serve/live_script.hpp"
#include "serve/live_state.hpp"
#include "served_text.hpp"

namespace vellumo::cli::serve {
namespace {

using namespace std::chrono_literals;

TEST(EventStreamTest, PageEventCarriesTheBuildNumber) {
    // A page event's data is only its build number, repeating the id.
    EXPECT_EQ(format_event({7, BuildEventKind::page, {}}), "id: 7\nevent: page\ndata: 7\n\n");
}

TEST(EventStreamTest, FragmentEventCarriesItsBaseIdAndElement) {
    // Each line of a multi-line payload becomes one data line, in order, so a reader joining data
    // lines with line feeds gets the payload back.
    EXPECT_EQ(format_event({9, BuildEventKind::fragment, "7 sec-2\n<section id=\"sec-2\">\n<p>x</p>\n</section>"}),
              "id: 9\nevent: fragment\ndata: 7 sec-2\ndata: <section id=\"sec-2\">\ndata: <p>x</p>\n"
              "data: </section>\n\n");
}

TEST(EventStreamTest, ReportEventHasOneDataLinePerLine) {
    // The trailing line feed yields a final empty data line: four report lines plus an empty one
    // make five. Leading spaces survive after "data: ".
    const std::string report = "Error: failed to read input file: a.vlm\n\nCaused by:\n    gone\n";
    EXPECT_EQ(format_event({3, BuildEventKind::report, report}),
              "id: 3\nevent: report\n"
              "data: Error: failed to read input file: a.vlm\n"
              "data: \n"
              "data: Caused by:\n"
              "data:     gone\n"
              "data: \n"
              "\n");
}

TEST(EventStreamTest, EveryLineBreakStartsADataLine) {
    // CRLF, a lone CR and a lone LF each count as one break; CRLF gives no empty line between a
    // and b.
    EXPECT_EQ(format_event({1, BuildEventKind::report, "a\r\nb\rc\nd"}),
              "id: 1\nevent: report\ndata: a\ndata: b\ndata: c\ndata: d\n\n");
}

TEST(EventStreamTest, StartAndHeartbeat) {
    // The stream opens with only a retry of 1000 ms and no event. Heartbeats are comment lines
    // ending in a blank line.
    EXPECT_EQ(format_stream_start(), "retry: 1000\n\n");
    EXPECT_TRUE(format_heartbeat().starts_with(":"));
    EXPECT_TRUE(format_heartbeat().ends_with("\n\n"));
}

TEST(LiveScriptTest, ScriptGoesJustBeforeTheLastBodyEnd) {
    // The escaped "&lt;/body&gt;" is text and does not count, and the match ignores letter case,
    // so the script goes before </BODY>.
    const std::string page = "<html><body><p>&lt;/body&gt;</p></BODY>\n</html>\n";
    const std::string served = served_text(with_live_script(page, 4));
    const std::size_t script = served.find("<script data-vellumo-live=\"4\">");
    ASSERT_NE(script, std::string::npos);
    EXPECT_EQ(served.substr(0, script), "<html><body><p>&lt;/body&gt;</p>");
    EXPECT_TRUE(served.ends_with("</script>\n</BODY>\n</html>\n"));
    // The script itself, as live_preview.js holds it; it reads the build from its element.
    EXPECT_NE(served.find(std::string(live_preview_script)), std::string::npos);
    EXPECT_NE(served.find("new EventSource('/events')"), std::string::npos);
}

TEST(LiveScriptTest, PageWithoutBodyEndGetsTheScriptAtTheEnd) {
    // Without a body end, the script is appended after the whole page.
    const std::string served = served_text(with_live_script("<p>x</p>", 1));
    EXPECT_TRUE(served.starts_with("<p>x</p><script data-vellumo-live=\"1\">"));
    EXPECT_TRUE(served.ends_with("</script>\n"));
}

TEST(LiveScriptTest, EveryRangeOfTheServedPageIsWrittenFromItsPieces) {
    // write_range must give the same bytes as slicing the joined text, for offsets up to two past
    // the end and lengths from 0 to the largest size_t, never passing an empty piece. An offset at
    // or past the end writes nothing.
    for (const std::string page : {"<body>ab</body>", "<p>x</p>", ""}) {
        const ServedPage served = with_live_script(page, 7);
        const std::string text =
            served.page.substr(0, served.script_at) + served.script + served.page.substr(served.script_at);
        ASSERT_EQ(text.size(), served.size());
        for (std::size_t offset = 0; offset <= text.size() + 1; ++offset) {
            for (const std::size_t length :
                 {std::size_t{0}, std::size_t{1}, std::size_t{9}, text.size(), std::size_t(-1)}) {
                std::string written;
                EXPECT_TRUE(served.write_range(offset, length, [&](std::string_view piece) {
                    EXPECT_FALSE(piece.empty());
                    written += piece;
                    return true;
                }));
                EXPECT_EQ(written, offset < text.size() ? text.substr(offset, length) : "") << offset << " " << length;
            }
        }
    }
}

TEST(LiveScriptTest, AFailedWriteStopsTheRange) {
    const ServedPage served = with_live_script("<body>ab</body>", 1);
    int writes = 0;
    // The callback returns false on its first call (writes becomes 1, not 0), so write_range stops
    // after one piece and reports failure.
    EXPECT_FALSE(served.write_range(0, served.size(), [&](std::string_view) { return ++writes == 0; }));
    EXPECT_EQ(writes, 1);
}

TEST(LiveScriptTest, ReportPageEscapesTheReport) {
    const std::string page = served_text(report_page("Error: <b> & </body>\n", 1));
    // The report is HTML-escaped inside a pre element, so markup in it stays text.
    EXPECT_NE(page.find("Error: &lt;b&gt; &amp; &lt;/body&gt;\n</pre>"), std::string::npos);
    EXPECT_NE(page.find("id=\"vellumo-live-report\""), std::string::npos);
}

// Reports and pages share one build counter starting at 0. A report is served only while no good
// page exists. After build 3 fails, the page from build 2 stays, still tagged 2.
TEST(LiveStateTest, BuildsAreNumberedAndTheLastGoodPageStays) {
    LiveState state;
    EXPECT_EQ(state.latest().build, 0u);
    state.publish_report("Error: first\n");
    EXPECT_EQ(state.latest(), (BuildEvent{1, BuildEventKind::report, "Error: first\n"}));
    EXPECT_NE(served_text(*state.page()).find("Error: first"), std::string::npos);

    state.publish_page("<body>good</body>", {});
    EXPECT_EQ(state.latest(), (BuildEvent{2, BuildEventKind::page, {}}));
    EXPECT_EQ(served_text(*state.page()), served_text(with_live_script("<body>good</body>", 2)));

    state.publish_report("Error: second\n");
    EXPECT_EQ(state.latest().build, 3u);
    EXPECT_EQ(served_text(*state.page()), served_text(with_live_script("<body>good</body>", 2)));
}

TEST(LiveStateTest, AnEditInsideOneSectionIsPublishedAsAFragmentOfTheLastGoodPage) {
    LiveState state;
    const std::string first =
        "<body><section id=\"a\"><p>one</p></section><section id=\"b\"><p>two</p></section></body>";
    std::string second = first;
    second.replace(second.find("two"), 3, "2");
    // Where the renderer would report the two sections.
    const auto sections = [](const std::string& page) {
        std::vector<render::SectionSpan> spans;
        for (const std::string id : {"a", "b"}) {
            const std::size_t begin = page.find("<section id=\"" + id + "\"");
            spans.push_back({id, begin, page.find("</section>", begin) + 10});
        }
        return spans;
    };
    state.publish_page(first, sections(first));
    state.publish_report("Error: x\n");
    state.publish_page(second, sections(second));
    // Made against build 1, the last good page, not the failed build 2.
    EXPECT_EQ(state.latest(), (BuildEvent{3, BuildEventKind::fragment, "1 b\n<section id=\"b\"><p>2</p></section>"}));
    // The served page is the whole new page tagged with build 3, even though the event carries
    // only a fragment.
    EXPECT_EQ(served_text(*state.page()), served_text(with_live_script(second, 3)));
    state.publish_page(second, sections(second));  // unchanged: a page event
    EXPECT_EQ(state.latest(), (BuildEvent{4, BuildEventKind::page, {}}));
}

TEST(LiveStateTest, WaitingEndsWithANewBuildATimeoutOrAStop) {
    LiveState state;
    // A deadline already passed returns at once: empty while nothing newer than build 0 exists,
    // the latest event once one does.
    EXPECT_FALSE(state.wait_for_build_after(0, std::chrono::steady_clock::now()));
    state.publish_page("<body></body>", {});
    EXPECT_EQ(state.wait_for_build_after(0, std::chrono::steady_clock::now())->build, 1u);

    // The publish from another thread ends the wait long before the one-hour deadline, whether it
    // lands before or during the wait. stop likewise ends a wait, empty, and leaves stopping()
    // true.
    std::thread publisher([&] { state.publish_page("<body>2</body>", {}); });
    const auto next = state.wait_for_build_after(1, std::chrono::steady_clock::now() + 1h);
    publisher.join();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->build, 2u);

    std::thread stopper([&] { state.stop(); });
    EXPECT_FALSE(state.wait_for_build_after(2, std::chrono::steady_clock::now() + 1h));
    stopper.join();
    EXPECT_TRUE(state.stopping());
}

}  // namespace
}  // namespace vellumo::cli::serve
