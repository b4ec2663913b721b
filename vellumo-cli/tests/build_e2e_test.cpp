#include <gtest/gtest.h>

#include "e2e_fixtures.hpp"
#include "os_texts.hpp"
#include "vellumo/test_support/program_runner.hpp"

namespace vellumo::cli::testing {
namespace {

using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A project directory "proj" holding the valid source and, optionally, a sidecar.
fs::path make_project(const TempDir& dir, const std::string& sidecar = "") {
    dir.write("proj/input.vlm", valid_source);
    if (!sidecar.empty()) dir.write("proj/SIDECAR/sidecar.yaml", sidecar);
    return fs::canonical(dir / "proj");
}

TEST(BuildProjectMode, WithoutSidecarWritesThreeOutputsAndFinalEqualsBase) {
    TempDir dir;
    const fs::path project = make_project(dir);
    const auto run = run_program({"build", "proj"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_file(project / "proj.base_ast.json"), read_file(project / "proj.final_ast.json"));
    const std::string html = read_file(project / "proj.html");
    EXPECT_EQ(html.substr(0, 15), "<!doctype html>");
    // Document text never turns into a template placeholder.
    EXPECT_TRUE(contains(html, "Hello &#123;SCRIPTS} world.")) << html;
}

TEST(BuildProjectMode, RelativeOutputPathsResolveAgainstTheStartingDirectory) {
    TempDir dir;
    const fs::path project = make_project(dir);
    fs::create_directories(dir / "out");
    const auto run = run_program({"build", "proj", "-o", "out/page.html"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir / "out/page.html"));
    EXPECT_FALSE(fs::exists(project / "proj.html"));
    EXPECT_TRUE(fs::exists(project / "proj.base_ast.json"));
    EXPECT_TRUE(fs::exists(project / "proj.final_ast.json"));

    const auto json_run = run_program({"build", "proj", "--base-json", "b.json", "--final-json", "f.json"}, dir.path());
    EXPECT_EQ(json_run.status, 0) << json_run.err;
    EXPECT_TRUE(fs::exists(dir / "b.json"));
    EXPECT_TRUE(fs::exists(dir / "f.json"));
}

TEST(BuildProjectMode, ResolutionErrorsInOrder) {
    TempDir dir;
    fs::create_directories(dir / "empty");
    make_project(dir);
    const std::string empty = os_text::shown(fs::canonical(dir / "empty"));
    struct Case {
        std::vector<std::string> args;
        std::string expected_err;
    };
    const Case cases[] = {
        // --sidecar is rejected before anything else is looked at.
        {{"build", "empty", "--sidecar", "missing.yaml"},
         "Error: --sidecar is not allowed in project mode; use the project's SIDECAR/sidecar.yaml instead.\n"},
        {{"build", "empty"}, "Error: project mode expects input.vlm in directory: " + empty + "\n"},
        {{"build", "/"}, "Error: invalid project directory name\n"},
    };
    for (const auto& c : cases) {
        const auto run = run_program(c.args, dir.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.expected_err);
    }
    EXPECT_TRUE(fs::is_empty(dir / "empty"));
}

TEST(BuildFileMode, ResolutionErrorsInOrder) {
    TempDir dir;
    dir.write("doc.vlm", valid_source);
    struct Case {
        std::vector<std::string> args;
        std::string expected_err;
    };
    const Case cases[] = {
        // A missing input wins over a missing -o.
        {{"build", "missing.vlm"}, "Error: input file does not exist: missing.vlm\n"},
        {{"build", "doc.vlm"}, "Error: -o/--o is required in file mode\n"},
        {{"build", "doc.vlm", "-o", "out.html", "--sidecar", "nope.yaml"},
         "Error: failed to canonicalize SIDECAR file: nope.yaml\n\nCaused by:\n    " + os_text::missing_path + "\n"},
    };
    for (const auto& c : cases) {
        const auto run = run_program(c.args, dir.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.expected_err);
    }
    EXPECT_FALSE(fs::exists(dir / "out.html"));
}

TEST(BuildFileMode, WritesOnlyTheOutputsAskedFor) {
    TempDir dir;
    dir.write("doc.vlm", valid_source);
    const auto run = run_program({"build", "doc.vlm", "-o", "out.html"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(dir / "out.html"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(BuildFileMode, RenderRootIsTheInputDirectoryWithoutSidecar) {
    TempDir dir;
    dir.write("src/doc.vlm", valid_source);
    dir.write("src/SIDECAR/templates/paragraph.html", "<p class=\"mine\">{TEXT}</p>");
    const auto run = run_program({"build", "src/doc.vlm", "-o", "out.html"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(read_file(dir / "out.html"), "<p class=\"mine\">"));
}

TEST(BuildFileMode, RenderRootIsTheDirectoryHoldingSidecarFolder) {
    TempDir dir;
    dir.write("src/doc.vlm", valid_source);
    dir.write("site/SIDECAR/sidecar.yaml", "render:\n  outline:\n    enabled: false\n");
    dir.write("site/SIDECAR/templates/paragraph.html", "<p class=\"site\">{TEXT}</p>");
    const auto run =
        run_program({"build", "src/doc.vlm", "--sidecar", "site/SIDECAR/sidecar.yaml", "-o", "out.html"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string html = read_file(dir / "out.html");
    EXPECT_TRUE(contains(html, "<p class=\"site\">"));
    EXPECT_FALSE(contains(html, "vlm-outline"));
}

TEST(BuildFileMode, ParseErrorWritesNoFileAtAll) {
    TempDir dir;
    dir.write("bad.vlm", "Title\n\n Author: A\n Version: v2026.04.19\n\n2. Wrong\n\ntext\n");
    const auto run = run_program({"build", "bad.vlm", "-o", "out.html", "--base-json", "base.json"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: Line 6: First section under ROOT must start with 0 or 1.\n");
    EXPECT_FALSE(fs::exists(dir / "base.json"));
    EXPECT_FALSE(fs::exists(dir / "out.html"));
}

TEST(BuildFileMode, InjectionErrorKeepsBaseAstAndWritesNothingAfterIt) {
    TempDir dir;
    dir.write("doc.vlm", valid_source);
    dir.write("SIDECAR/sidecar.yaml", "injections:\n  - type: figure\n    target:\n      section: \"1\"\n");
    const auto run = run_program({"build", "doc.vlm", "--sidecar", "SIDECAR/sidecar.yaml", "-o", "out.html",
                                  "--base-json", "base.json", "--final-json", "final.json"},
                                 dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "Error: failed to apply injection #0 (figure)\n\nCaused by:\n    figure injection requires src\n");
    EXPECT_TRUE(fs::exists(dir / "base.json"));
    EXPECT_FALSE(fs::exists(dir / "final.json"));
    EXPECT_FALSE(fs::exists(dir / "out.html"));
}

TEST(BuildFileMode, UnreadableSidecarIsReportedWithItsCanonicalPath) {
    TempDir dir;
    dir.write("doc.vlm", valid_source);
    dir.write("side.yaml", "\xff\xfe");
    const auto run = run_program({"build", "doc.vlm", "--sidecar", "side.yaml", "-o", "out.html"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: failed to read SIDECAR file: " + os_text::shown(fs::canonical(dir / "side.yaml")) +
                           "\n\nCaused by:\n    stream did not contain valid UTF-8\n");
}

TEST(BuildFileMode, UnwritableHtmlLeavesBothAstFiles) {
    TempDir dir;
    dir.write("doc.vlm", valid_source);
    const auto run =
        run_program({"build", "doc.vlm", "-o", "missing/out.html", "--base-json", "b.json", "--final-json", "f.json"},
                    dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: failed to write output HTML file: missing/out.html\n\nCaused by:\n    " +
                           os_text::missing_directory + "\n");
    EXPECT_TRUE(fs::exists(dir / "b.json"));
    EXPECT_TRUE(fs::exists(dir / "f.json"));
}

// Without a sidecar both JSON files hold the text of the one tree. They are
// still put in place one after the other: a failing BASE AST JSON stops the
// build before the FINAL one, and a failing FINAL one keeps the BASE one.
TEST(BuildFileMode, EachJsonOutputFailsOnItsOwnWithoutSidecar) {
    struct Case {
        std::string name;
        std::string base_json;
        std::string final_json;
        std::string report;
        bool base_written;
        bool final_written;
    };
    const auto missing = [](const std::string& context, const std::string& path) {
        return "Error: failed to write " + context + ": " + path + "\n\nCaused by:\n    " + os_text::missing_directory +
               "\n";
    };
    const Case cases[] = {
        {"BASE fails", "missing/b.json", "f.json", missing("BASE AST JSON", "missing/b.json"), false, false},
        {"FINAL fails", "b.json", "missing/f.json", missing("FINAL AST JSON", "missing/f.json"), true, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("doc.vlm", valid_source);
        const auto run = run_program({"build", "doc.vlm", "-o", "out.html", "--base-json", c.base_json, "--final-json",
                                      c.final_json},
                                     dir.path());
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, c.report) << c.name;
        EXPECT_EQ(fs::exists(dir / c.base_json), c.base_written) << c.name;
        EXPECT_EQ(fs::exists(dir / c.final_json), c.final_written) << c.name;
        EXPECT_FALSE(fs::exists(dir / "out.html")) << c.name;
        if (c.base_written) {
            // The same text as a build that writes the BASE AST JSON alone.
            const auto alone =
                run_program({"build", "doc.vlm", "-o", "alone.html", "--base-json", "alone.json"}, dir.path());
            ASSERT_EQ(alone.status, 0) << alone.err;
            EXPECT_EQ(read_file(dir / c.base_json), read_file(dir / "alone.json")) << c.name;
        }
    }
}

TEST(BuildLenientMode, WarningsGoToStandardErrorAndTheBuildSucceeds) {
    TempDir dir;
    make_project(dir,
                 "injections:\n"
                 "  - type: paragraph\n    text: lost\n    target:\n      section: \"9\"\n"
                 "  - type: paragraph\n    text: added\n    target:\n      section: \"1\"\n      after_paragraph: 5\n");
    const auto lenient = run_program({"build", "proj", "--no-strict"}, dir.path());
    EXPECT_EQ(lenient.status, 0);
    EXPECT_EQ(lenient.out, "");
    EXPECT_EQ(lenient.err,
              "WARN: target section not found: 9\n"
              "WARN: target paragraph #5 not found in section 1.; appending\n");

    const auto strict = run_program({"build", "proj"}, dir.path());
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.err,
              "Error: failed to apply injection #0 (paragraph)\n\nCaused by:\n    target section not found: 9\n");
}

}  // namespace
}  // namespace vellumo::cli::testing
