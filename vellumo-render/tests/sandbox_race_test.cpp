// The sandbox opens a file first and checks what it opened: a style sheet
// swapped between a file and a link to an outside file, over and over while
// the page's files are read, never brings the outside file in. And the page's
// size bound is applied to each file before it is read.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "page_budget.hpp"
#include "vellumo/ast/document.hpp"
#include "vellumo/render.hpp"
#include "vellumo/test_support/temp_dir.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>
#endif

namespace vellumo::render {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

#ifndef _WIN32

TEST(SandboxRace, ASwappedLinkNeverBringsTheOutsideFileIn) {
    TempDir dir;
    dir.write("outside.css", "SECRET");
    dir.write("project/SIDECAR/css/blocks.css", "INSIDE");
    const fs::path css = fs::canonical(dir / "project/SIDECAR/css");
    const fs::path sheet = css / "blocks.css";

    // The sheet and a link to the outside file trade places in one step
    // (RENAME_EXCHANGE), again and again for as long as the loads run.
    fs::create_symlink("../../../outside.css", css / "other.css");
    std::atomic<bool> done = false;
    std::thread swapper([&] {
        while (!done) ::renameat2(AT_FDCWD, (css / "other.css").c_str(), AT_FDCWD, sheet.c_str(), RENAME_EXCHANGE);
    });

    const ast::Document document;
    int leaks = 0;
    int inside = 0;
    int refused = 0;
    for (int load = 0; load < 4000; ++load) {
        const auto inputs = load_render_inputs(document, dir / "project", {.sandbox = true});
        if (!inputs) {
            ++refused;
            continue;
        }
        if (inputs->styles.blocks == "SECRET") ++leaks;
        if (inputs->styles.blocks == "INSIDE") ++inside;
    }
    done = true;
    swapper.join();
    EXPECT_EQ(leaks, 0) << "read inside " << inside << " times, refused " << refused << " times";
}

#endif

TEST(PageBudget, FilesCountTowardsThePageAsTheyWillAppearInIt) {
    struct Case {
        InputRole role;
        std::uint64_t size;
        std::uint64_t page_bytes;
    };
    const Case cases[] = {
        {InputRole::template_file, 10, 10},
        {InputRole::style_sheet, 0, 0},
        {InputRole::image, 3, 4},
        {InputRole::image, 4, 8},
        {InputRole::image, 1610612736, 2147483648},  // 1.5 GiB of image is all of the page
        {InputRole::image, 1610612737, 2147483652},
    };
    for (const Case& c : cases) EXPECT_EQ(PageBudget::page_bytes(c.role, c.size), c.page_bytes) << c.size;

    PageBudget budget;
    EXPECT_TRUE(budget.fits(InputRole::image, 1610612736));
    EXPECT_FALSE(budget.fits(InputRole::image, 1610612737));
    EXPECT_FALSE(budget.fits(InputRole::template_file, max_page_bytes + 1));
    budget.take(InputRole::style_sheet, max_page_bytes - 100);
    EXPECT_TRUE(budget.fits(InputRole::template_file, 100));
    EXPECT_FALSE(budget.fits(InputRole::template_file, 101));
    EXPECT_FALSE(budget.fits(InputRole::image, 76));
    // The settings do not go into the page.
    budget.take(InputRole::settings, 100);
    EXPECT_TRUE(budget.fits(InputRole::template_file, 100));
    budget.take(InputRole::template_file, 100);
    EXPECT_TRUE(budget.fits(InputRole::style_sheet, 0));
    EXPECT_FALSE(budget.fits(InputRole::style_sheet, 1));
}

}  // namespace
}  // namespace vellumo::render
