// `init --minimal`: a project without sample content, with a theme of its own,
// that builds at once; plain `init` keeps writing the sample.

#include <gtest/gtest.h>

#include <string>

#include "vellumo/test_support/program_runner.hpp"

namespace vellumo::cli::testing {
namespace {

using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

namespace fs = std::filesystem;

const fs::path minimal_dir = VELLUMO_MINIMAL_DIR;

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST(InitMinimal, WritesTheMinimalProjectAndNothingOfTheSample) {
    TempDir dir;
    const auto run = run_program({"init", "--minimal", "notes"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(minimal_dir)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const fs::path relative = fs::relative(entry.path(), minimal_dir);
        EXPECT_EQ(read_file(dir / "notes" / relative), read_file(entry.path())) << relative;
    }
    EXPECT_EQ(files, 17u);
    EXPECT_FALSE(fs::exists(dir / "notes/SIDECAR/assets"));
    const std::string sidecar = read_file(dir / "notes/SIDECAR/sidecar.yaml");
    for (const std::string_view absent : {"injections:", "reclassify:", "metadata:"})
        EXPECT_FALSE(contains(sidecar, absent)) << absent;
    for (const std::string_view setting : {"joined: yes", "domains: known", "mail: yes", "sections: yes"})
        EXPECT_TRUE(contains(sidecar, setting)) << setting;
}

TEST(InitMinimal, BuildsAPageInItsOwnTheme) {
    TempDir dir;
    ASSERT_EQ(run_program({"init", "--minimal", "notes"}, dir.path()).status, 0);
    const auto run = run_program({"build", "notes"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string page = read_file(dir / "notes/notes.html");
    const struct {
        std::string_view part;
        bool present;
    } expectations[] = {
        {"<meta name=\"color-scheme\" content=\"light dark\"/>", true},
        {"<meta name=\"description\" content=\"Untitled document\"/>", true},
        {"<link rel=\"icon\" href=\"data:image/svg+xml,", true},
        {"prefers-color-scheme: dark", true},
        {"prefers-reduced-motion: reduce", true},
        {"@media print", true},
        {"<main class=\"vlm-page\">", true},
        {"<p class=\"vlm-paragraph\">Write here. Lines of a paragraph may be wrapped at any width: they", true},
        {"<strong>Write here", false},
        {"<summary>", false},
        {"<nav class=\"vlm-outline\"", false},
    };
    for (const auto& e : expectations) EXPECT_EQ(contains(page, e.part), e.present) << e.part;
}

TEST(InitMinimal, TheDescriptionBecomesTheMetaDescription) {
    TempDir dir;
    ASSERT_EQ(run_program({"init", "--minimal", "notes"}, dir.path()).status, 0);
    dir.write("notes/input.vlm",
              "Notes\n\nWhat the \"notes\" are & why.\n\n Author: Ada\n Version: v2026.04.19\n\n"
              "1. One\n\nText.\n");
    ASSERT_EQ(run_program({"build", "notes"}, dir.path()).status, 0);
    EXPECT_TRUE(contains(read_file(dir / "notes/notes.html"),
                         "<meta name=\"description\" content=\"What the &quot;notes&quot; are &amp; why.\"/>"));
}

TEST(InitMinimal, KeepsTheRulesOfInit) {
    TempDir dir;
    dir.write("notes/keep.txt", "keep");
    const auto refused = run_program({"init", "--minimal", "notes"}, dir.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("target directory already exists and is not empty"), std::string::npos);
    EXPECT_EQ(run_program({"init", "--minimal", "notes", "--force"}, dir.path()).status, 0);
    EXPECT_EQ(read_file(dir / "notes/keep.txt"), "keep");
    EXPECT_TRUE(fs::exists(dir / "notes/SIDECAR/css/print.css"));
    const auto given_a_value = run_program({"init", "--minimal=yes", "other"}, dir.path());
    EXPECT_EQ(given_a_value.status, 2);
}

}  // namespace
}  // namespace vellumo::cli::testing
