// `vellumo-cli serve` end to end: the real program on loopback, driven over
// HTTP and its event stream, edited the way an author edits. Builds are
// counted by the event stream's ids, which number every build.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "serve_e2e_support.hpp"
#include "vellumo/test_support/temp_dir.hpp"

namespace vellumo::cli::testing {
namespace {

namespace fs = std::filesystem;

using test_support::read_file;
using test_support::write_file;

// Replaces the first `from` in the file with `to`.
void edit(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = read_file(path);
    const std::size_t at = text.find(from);
    // ASSERT in a void helper only returns from the helper; the calling test keeps running, with
    // the failure recorded.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    write_file(path, text);
}

// Runs the program to its end (init, build) and returns its status.
int run_to_end(const std::vector<std::string>& args, const fs::path& cwd, std::string* err = nullptr) {
    ServeProcess process(args, cwd);
    // Bounded by serve_wait; a program still running then is killed and -1 returned. err is read
    // afterwards, so it holds everything drained during the wait.
    const int status = process.wait_for_exit();
    if (err) *err = process.err();
    return status;
}

// The served page without the live script: what `build` writes.
std::string without_script(std::string page) {
    // rfind picks the last live script. Erasing up to end + 10 removes "</script>\n", which is 10
    // characters. Without either marker, the page comes back unchanged.
    const std::size_t start = page.rfind("<script data-vellumo-live=");
    const std::size_t end = page.find("</script>\n", start);
    if (start == std::string::npos || end == std::string::npos) return page;
    return page.erase(start, end + 10 - start);
}

// Every path under dir, files and directories alike, as a sorted set. Two snapshots are equal only
// when nothing was added or removed; contents are not compared.
std::set<fs::path> tree(const fs::path& dir) {
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) files.insert(entry.path());
    return files;
}

class ServeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh demo project made by init inside its own temporary directory.
        ASSERT_EQ(run_to_end({"init", "demo"}, dir_), 0);
        project_ = dir_ / "demo";
        source_ = project_ / "input.vlm";
    }
    // Reads events until a "page" or "fragment" event after which GET /
    // contains `text`. Returns that event, or nothing.
    std::optional<SseEvent> page_with(EventStream& events, int port, const std::string& text) {
        // Up to 50 events, each waiting up to serve_wait. Report events are skipped, and the page
        // is fetched after every page or fragment event, because events for builds made before the
        // edit may come first.
        for (int i = 0; i < 50; ++i) {
            const auto event = events.next();
            if (!event) return std::nullopt;
            const bool good = event->event == "page" || event->event == "fragment";
            if (good && http_get(port, "/").body.find(text) != std::string::npos) return event;
        }
        return std::nullopt;
    }

    // Declared before dir_, so it is initialised first and dir_ can read its path.
    const test_support::TempDir temp_{"serve"};
    const fs::path dir_ = temp_.path();
    fs::path project_, source_;
};

TEST_F(ServeTest, ServesThePageWithTheScriptAndWritesNothing) {
    // Taken before serve starts, so any file serve writes under dir_ would make the later snapshot
    // differ.
    const std::set<fs::path> before = tree(dir_);
    ServeProcess serve({"serve", "demo", "--port", "0"}, dir_);
    const auto line = serve.first_line();
    ASSERT_TRUE(line);
    // [1-9][0-9]* rules out 0: with --port 0, the printed port must be the one actually bound.
    EXPECT_TRUE(std::regex_match(*line, std::regex("Serving http://127\\.0\\.0\\.1:[1-9][0-9]*/"))) << *line;
    const int port = serve.port();

    const HttpAnswer page = http_get(port, "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("</script>\n</body>"), std::string::npos);
    EXPECT_NE(page.body.find("new EventSource('/events')"), std::string::npos);
    EXPECT_EQ(tree(dir_), before);

    // An interrupt is a normal end for serve, status 0, not the 130 a process killed by SIGINT
    // would give.
    EXPECT_EQ(serve.stop(SIGINT), 0);
    EXPECT_EQ(serve.err(), "");

    // Without the script the page is the one `build` writes, and that has no script.
    ASSERT_EQ(run_to_end({"build", "demo"}, dir_), 0);
    const std::string built = read_file(project_ / "demo.html");
    EXPECT_EQ(without_script(page.body), built);
    EXPECT_EQ(built.find("EventSource"), std::string::npos);
}

TEST_F(ServeTest, EveryOtherPathIsNotFound) {
    ServeProcess serve({"serve", "demo", "--port", "0"}, dir_);
    const int port = serve.port();
    ASSERT_NE(port, 0);
    // Only "/" and "/events" are served. http_get sends each target untouched, so the server sees
    // "/%2e%2e/" undecoded, and a trailing slash or a double slash is not "/".
    for (const char* target : {"/../input.vlm", "/SIDECAR/sidecar.yaml", "/input.vlm", "/demo/input.vlm", "/index.html",
                               "/%2e%2e/input.vlm", "/events/", "/SIDECAR/css/layout.css", "//"}) {
        EXPECT_EQ(http_get(port, target).status, 404) << target;
    }
    // A query string leaves the path "/", so the page is still served.
    EXPECT_EQ(http_get(port, "/?reload=1").status, 200);
    EXPECT_EQ(serve.stop(SIGINT), 0);
}

TEST_F(ServeTest, OpenEventStreamsLeaveRoomForThePage) {
    ServeProcess serve({"serve", "demo", "--port", "0"}, dir_);
    const int port = serve.port();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<EventStream>> streams;
    // Each of the 12 streams gets its first event before the next opens, so all are open at the
    // server when the 13th is refused with 503. Eight page requests still get 200.
    for (int i = 0; i < 12; ++i) {
        streams.push_back(std::make_unique<EventStream>(port));
        ASSERT_TRUE(streams.back()->next()) << "stream " << i;
    }
    const HttpAnswer refused = http_get(port, "/events");
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.body, "Too many open live previews; this one tries again in a few seconds.\n");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(http_get(port, "/").status, 200) << i;
    EXPECT_EQ(serve.stop(SIGINT), 0);
}

TEST_F(ServeTest, SourceChangeErrorAndRecoveryReachTheStream) {
    ServeProcess serve({"serve", "demo", "--port", "0"}, dir_);
    const int port = serve.port();
    ASSERT_NE(port, 0);
    EventStream events(port);
    const auto first = events.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->event, "page");
    // The first build is numbered 1, and a page event's data is that build number too.
    EXPECT_EQ(first->id, "1");
    EXPECT_EQ(first->data, "1");

    edit(source_, "SIDECAR Capability Demonstration", "Live Capability Demonstration");
    ASSERT_TRUE(page_with(events, port, "Live Capability Demonstration"));

    // A TEXT error: the report is exactly what `build` prints.
    edit(source_, "This document demonstrates", "This\tdocument demonstrates");
    std::string build_report;
    // Building the same broken source with build gives the exact report to compare, with exit
    // status 1.
    EXPECT_EQ(run_to_end({"build", source_.string(), "-o", (dir_ / "out.html").string()}, dir_, &build_report), 1);
    std::optional<SseEvent> report;
    // Up to ten events are read, since page or fragment events may come before the report.
    for (int i = 0; i < 10 && !report; ++i) {
        auto event = events.next();
        ASSERT_TRUE(event);
        if (event->event == "report") report = event;
    }
    ASSERT_TRUE(report);
    EXPECT_EQ(report->data, build_report);
    EXPECT_NE(build_report.find("Tab character"), std::string::npos);
    // The last good page is still served.
    EXPECT_NE(http_get(port, "/").body.find("Live Capability Demonstration"), std::string::npos);

    // The new text differs from the text before the error; the last good page still contains that
    // text, so reusing it would let page_with pass on the old page.
    edit(source_, "This\tdocument demonstrates", "This document now demonstrates");
    ASSERT_TRUE(page_with(events, port, "This document now demonstrates"));

    EXPECT_EQ(serve.stop(SIGINT), 0);
    // Every failed build's report also went to the server's stderr.
    EXPECT_NE(serve.err().find(build_report), std::string::npos);
}

TEST_F(ServeTest, AParagraphEditIsSentAsTheSectionThatHoldsIt) {
    ServeProcess serve({"serve", "demo", "--port", "0"}, dir_);
    const int port = serve.port();
    ASSERT_NE(port, 0);
    EventStream events(port);
    ASSERT_TRUE(events.next());

    edit(source_, "The sidecar layer can inject", "The SIDECAR layer can inject");
    const auto event = page_with(events, port, "The SIDECAR layer can inject");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->event, "fragment");
    // "BASE ID", then the section as the page now has it, byte for byte.
    const std::size_t line_end = event->data.find('\n');
    ASSERT_NE(line_end, std::string::npos);
    // The base build, 1, is the page the fragment applies to, followed by the id of the section it
    // replaces.
    EXPECT_EQ(event->data.substr(0, line_end), "1 sec-1-1");
    const std::string section = event->data.substr(line_end + 1);
    EXPECT_TRUE(section.starts_with("<section class=\"vlm-section lvl-2\" id=\"sec-1-1\">"));
    EXPECT_TRUE(section.ends_with("</section>"));
    EXPECT_NE(section.find("The SIDECAR layer can inject"), std::string::npos);
    EXPECT_NE(http_get(port, "/").body.find(section), std::string::npos);

    // An edit outside every section (the title, in the page's header) sends the whole page.
    edit(source_, "SIDECAR Capability Demonstration", "Whole Capability Demonstration");
    const auto whole = page_with(events, port, "Whole Capability Demonstration");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->event, "page");
    EXPECT_EQ(serve.stop(SIGINT), 0);
}

TEST_F(ServeTest, TwentyQuickWritesMakeAtMostTwoBuilds) {
    ServeProcess serve({"serve", "demo", "--port", "0"}, dir_);
    const int port = serve.port();
    ASSERT_NE(port, 0);
    EventStream events(port);
    const auto first = events.next();
    ASSERT_TRUE(first);
    const std::string original = read_file(source_);
    for (int i = 0; i < 20; ++i) {
        std::string text = original;
        // Replaces "SIDECAR", 7 characters, with Write100 through Write119, each a full rewrite of
        // the file; only the last text should end up built.
        text.replace(text.find("SIDECAR Capability"), 7, "Write" + std::to_string(100 + i));
        write_file(source_, text);
    }
    const auto last = page_with(events, port, "Write119 Capability");
    ASSERT_TRUE(last);
    // A difference of at most 2 between the first and last ids means the twenty writes led to at
    // most two builds after the first.
    EXPECT_LE(std::stoi(last->id) - std::stoi(first->id), 2);
    EXPECT_EQ(serve.stop(SIGINT), 0);
}

TEST_F(ServeTest, RenameSaveStyleSheetAndNewSidecarAreNoticed) {
    fs::remove_all(project_ / "SIDECAR");  // a project without SIDECAR
    ServeProcess serve({"serve", "demo", "--port", "0"}, dir_);
    const int port = serve.port();
    ASSERT_NE(port, 0);
    EventStream events(port);
    ASSERT_TRUE(events.next());

    // An editor's save: a new file renamed over the original.
    std::string text = read_file(source_);
    text.replace(text.find("SIDECAR Capability"), 7, "Renamed");
    write_file(project_ / ".input.vlm.swp", text);
    // The rename puts a new file in place of the watched one, so serve must notice a replaced
    // file, not only writes into the old one.
    fs::rename(project_ / ".input.vlm.swp", source_);
    ASSERT_TRUE(page_with(events, port, "Renamed Capability"));

    // SIDECAR/sidecar.yaml is watched while absent; its style sheet once read.
    write_file(project_ / "SIDECAR" / "css" / "extra.css", ".vlm-page { color: rgb(1, 2, 3); }\n");
    write_file(project_ / "SIDECAR" / "sidecar.yaml", "render:\n  css:\n    layout: \"SIDECAR/css/extra.css\"\n");
    ASSERT_TRUE(page_with(events, port, "rgb(1, 2, 3)"));
    // A change to the CSS alone must bring a new build.
    write_file(project_ / "SIDECAR" / "css" / "extra.css", ".vlm-page { color: rgb(4, 5, 6); }\n");
    ASSERT_TRUE(page_with(events, port, "rgb(4, 5, 6)"));
    // SIGTERM also ends serve with status 0.
    EXPECT_EQ(serve.stop(SIGTERM), 0);
}

TEST_F(ServeTest, AFailedFirstBuildIsServedAndWatched) {
    edit(source_, "This document demonstrates", "This\tdocument demonstrates");
    ServeProcess serve({"serve", "--port", "0"}, project_);  // INPUT defaults to "."
    const int port = serve.port();
    ASSERT_NE(port, 0);
    // The first build fails, yet the server starts and serves the report as a 200 page.
    const HttpAnswer page = http_get(port, "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("Error: Line "), std::string::npos);
    EXPECT_NE(page.body.find("Tab character is forbidden"), std::string::npos);
    EXPECT_NE(serve.err().find("Error: Line "), std::string::npos);

    EventStream events(port);
    const auto first = events.next();
    ASSERT_TRUE(first);
    // A stream opened after a failed build starts with the report event.
    EXPECT_EQ(first->event, "report");
    edit(source_, "This\tdocument demonstrates", "This document demonstrates");
    ASSERT_TRUE(page_with(events, port, "This document demonstrates"));
    EXPECT_EQ(serve.stop(SIGINT), 0);
}

TEST_F(ServeTest, SigintEndsOpenStreams) {
    ServeProcess serve({"serve", "demo", "--port", "0"}, dir_);
    const int port = serve.port();
    ASSERT_NE(port, 0);
    EventStream events(port);
    ASSERT_TRUE(events.next());
    EXPECT_EQ(serve.stop(SIGINT), 0);
    // Either a terminating chunk or a closed connection counts as the server ending the stream.
    EXPECT_TRUE(events.ended());
}

TEST_F(ServeTest, AMissingProjectFails) {
    ServeProcess serve({"serve", "nowhere", "--port", "0"}, dir_);
    EXPECT_EQ(serve.wait_for_exit(), 1);
    EXPECT_EQ(serve.err(), "Error: input file does not exist: nowhere\n");
    // Stdout closed without a Serving line.
    EXPECT_FALSE(serve.first_line());
}

TEST_F(ServeTest, AProjectWithoutSourceFails) {
    fs::remove(source_);
    ServeProcess serve({"serve", "demo", "--port", "0"}, dir_);
    EXPECT_EQ(serve.wait_for_exit(), 1);
    EXPECT_TRUE(serve.err().starts_with("Error: project mode expects input.vlm in directory: ")) << serve.err();
}

TEST_F(ServeTest, FileModeNeedsNoOutputButRejectsOne) {
    ServeProcess serve({"serve", "demo/input.vlm", "--sidecar", "demo/SIDECAR/sidecar.yaml", "--port", "0"}, dir_);
    const int port = serve.port();
    ASSERT_NE(port, 0);
    EXPECT_NE(http_get(port, "/").body.find("vlm-figure"), std::string::npos);
    EXPECT_EQ(serve.stop(SIGINT), 0);

    ServeProcess with_output({"serve", "demo/input.vlm", "-o", "x.html"}, dir_);
    // Status 2, the usage error status, for -o given to serve.
    EXPECT_EQ(with_output.wait_for_exit(), 2);
}

TEST_F(ServeTest, ANamedPipeAsInputFails) {
    // The FIFO exists but has no writer; serve must fail with a read error within the wait instead
    // of hanging.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.vlm").c_str(), 0600), 0);
    ServeProcess serve({"serve", "pipe.vlm", "--port", "0"}, dir_);
    EXPECT_EQ(serve.wait_for_exit(), 1);
    EXPECT_TRUE(serve.err().starts_with("Error: failed to read input file: ")) << serve.err();
    EXPECT_FALSE(serve.first_line());
}

TEST_F(ServeTest, APortInUseFails) {
    // Keeps its port listening for the whole test.
    const BusyPort busy;
    const std::string where = "127.0.0.1:" + std::to_string(busy.port());
    ServeProcess serve({"serve", "demo", "--port", std::to_string(busy.port())}, dir_);
    EXPECT_EQ(serve.wait_for_exit(), 1);
    EXPECT_TRUE(serve.err().starts_with("Error: failed to listen on " + where + "\n")) << serve.err();
    EXPECT_FALSE(serve.first_line());
}

TEST_F(ServeTest, AHostThatCannotBeBoundFails) {
    // An address from a block reserved for documentation, so binding it fails.
    ServeProcess serve({"serve", "demo", "--port", "0", "--host", "192.0.2.1"}, dir_);
    EXPECT_EQ(serve.wait_for_exit(), 1);
    EXPECT_TRUE(serve.err().starts_with("Error: failed to listen on 192.0.2.1:0")) << serve.err();
}

TEST_F(ServeTest, HelpAndUsageErrors) {
    std::string err;
    // 70000 is above the largest port, 65535, --no-strict is given a value, and the host is empty;
    // each is a usage error with status 2. err holds only the last run's stderr.
    EXPECT_EQ(run_to_end({"serve", "--port", "70000"}, dir_, &err), 2);
    EXPECT_EQ(run_to_end({"serve", "--no-strict=true"}, dir_, &err), 2);
    EXPECT_EQ(run_to_end({"serve", "--host", ""}, dir_, &err), 2);
    EXPECT_EQ(err, "--host: the host must not be empty\nRun with --help for more information.\n");
    ServeProcess help({"help", "serve"}, dir_);
    EXPECT_EQ(help.wait_for_exit(), 0);
    const auto line = help.first_line();
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, "Serve a live preview of the page, rebuilt on every change");
}

}  // namespace
}  // namespace vellumo::cli::testing
