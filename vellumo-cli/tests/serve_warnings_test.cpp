// A lenient build's warnings in the live preview: the event stream carries
// them for the page's panel, and the page served never holds them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serve/event_stream.hpp"
#include "serve/live_script.hpp"
#include "serve/live_state.hpp"
#include "served_text.hpp"

namespace vellumo::cli::serve {
namespace {

const std::string two_warnings =
    "WARN: target section not found: 9\n"
    "WARN: after_block=40 is out of range for section '1.' with 3 child blocks; appending\n";

struct EventCase {
    const char* name;
    BuildEvent event;
    std::string text;
};

void PrintTo(const EventCase& row, std::ostream* out) { *out << row.name; }

class WarningsEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(WarningsEventTest, Text) { EXPECT_EQ(format_event(GetParam().event), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Events, WarningsEventTest,
    ::testing::Values(
        // Without warnings, the events are what they always were.
        EventCase{"page_without_warnings", {7, BuildEventKind::page, {}}, "id: 7\nevent: page\ndata: 7\n\n"},
        EventCase{"fragment_without_warnings",
                  {9, BuildEventKind::fragment, "7 b\n<section id=\"b\"></section>", {}},
                  "id: 9\nevent: fragment\ndata: 7 b\ndata: <section id=\"b\"></section>\n\n"},
        EventCase{"page_with_warnings",
                  {7, BuildEventKind::page, {}, two_warnings},
                  "id: 7\nevent: warnings\n"
                  "data: WARN: target section not found: 9\n"
                  "data: WARN: after_block=40 is out of range for section '1.' with 3 child blocks; appending\n\n"
                  "id: 7\nevent: page\ndata: 7\n\n"},
        EventCase{"fragment_with_a_warning",
                  {9, BuildEventKind::fragment, "7 b\n<section id=\"b\"></section>", "WARN: one\n"},
                  "id: 9\nevent: warnings\ndata: WARN: one\n\n"
                  "id: 9\nevent: fragment\ndata: 7 b\ndata: <section id=\"b\"></section>\n\n"},
        // A report holds its warnings in its own text.
        EventCase{"report_has_no_warnings_event",
                  {3, BuildEventKind::report, "WARN: one\nError: x\n", "WARN: one\n"},
                  "id: 3\nevent: report\ndata: WARN: one\ndata: Error: x\ndata: \n\n"}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST(WarningsStateTest, TheEventCarriesTheBuildsWarningsAndTheNextBuildsOnly) {
    LiveState state;
    state.publish_page("<body>one</body>", {}, two_warnings);
    EXPECT_EQ(state.latest(), (BuildEvent{1, BuildEventKind::page, {}, two_warnings}));
    EXPECT_TRUE(format_event(state.latest()).starts_with("id: 1\nevent: warnings\n"));

    // Put right: the next event has none, so the panel goes.
    state.publish_page("<body>two</body>", {});
    EXPECT_EQ(state.latest(), (BuildEvent{2, BuildEventKind::page, {}}));
    EXPECT_EQ(format_event(state.latest()), "id: 2\nevent: page\ndata: 2\n\n");
}

TEST(WarningsStateTest, AFragmentCarriesTheWarningsToo) {
    LiveState state;
    const std::string first = "<body><section id=\"a\"><p>one</p></section></body>";
    const std::string second = "<body><section id=\"a\"><p>1</p></section></body>";
    const auto sections = [](const std::string& page) {
        const std::size_t begin = page.find("<section");
        return std::vector<render::SectionSpan>{{"a", begin, page.find("</section>") + 10}};
    };
    state.publish_page(first, sections(first));
    state.publish_page(second, sections(second), "WARN: one\n");
    EXPECT_EQ(state.latest(),
              (BuildEvent{2, BuildEventKind::fragment, "1 a\n<section id=\"a\"><p>1</p></section>", "WARN: one\n"}));
}

// The warnings reach the page through the stream alone: the page served is
// the built page and the live script, byte for byte, warnings or not.
TEST(WarningsStateTest, ThePageServedIsTheSameWithOrWithoutWarnings) {
    const std::string page = "<!DOCTYPE html>\n<html><body><p>text</p></body></html>\n";
    LiveState plain;
    plain.publish_page(page, {});
    LiveState warned;
    warned.publish_page(page, {}, two_warnings);
    EXPECT_EQ(served_text(*warned.page()), served_text(*plain.page()));
    EXPECT_EQ(served_text(*plain.page()), served_text(with_live_script(page, 1)));
    EXPECT_EQ(warned.page()->page, page);  // what goes around the script: the built page itself
}

TEST(WarningsStateTest, AFailedBuildsReportIsUnchanged) {
    LiveState state;
    state.publish_page("<body>one</body>", {}, "WARN: one\n");
    state.publish_report("WARN: one\nError: x\n");
    EXPECT_EQ(state.latest(), (BuildEvent{2, BuildEventKind::report, "WARN: one\nError: x\n"}));
}

// The script listens for the event and lists the warnings in a panel of its
// own, which the reader may close.
TEST(WarningsScriptTest, TheScriptShowsTheWarningsInAPanelThatCanBeClosed) {
    const std::string_view script = live_preview_script;
    EXPECT_NE(script.find("addEventListener('warnings'"), std::string_view::npos);
    EXPECT_NE(script.find("vellumo-live-warnings"), std::string_view::npos);
    EXPECT_NE(script.find("Dismiss the warnings"), std::string_view::npos);
}

}  // namespace
}  // namespace vellumo::cli::serve
