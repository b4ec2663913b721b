// A build that runs out of memory (std::bad_alloc) does not end the
// watch-and-rebuild loop: it counts as a finished build, the files watched
// so far stay watched, and the next change builds again.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <new>
#include <vector>

#include "serve/rebuild_loop.hpp"
#include "serve_test_clock.hpp"

namespace vellumo::cli::serve {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using time_point = std::chrono::steady_clock::time_point;

TEST(RebuildOutOfMemoryTest, TheLoopSurvivesAndBuildsAgain) {
    std::map<fs::path, FileStamp> files;
    const auto touch = [&](const fs::path& path) {
        FileStamp& stamp = files[path];
        stamp.exists = stamp.regular = true;
        ++stamp.modified;
    };
    JumpingClock clock;
    FileWatcher watcher([&](const fs::path& path) {
        const auto found = files.find(path);
        return found == files.end() ? FileStamp{} : found->second;
    });
    touch("input.vlm");
    watcher.watch({"input.vlm"});

    int attempts = 0;
    bool out_of_memory = true;
    RebuildLoop loop(clock, watcher, [&]() -> std::vector<fs::path> {
        ++attempts;
        if (out_of_memory) throw std::bad_alloc();
        return {"input.vlm"};
    });
    const auto run_for = [&](std::chrono::seconds span) {
        const time_point until = clock.now() + span;
        for (int i = 0; i < 10000 && clock.now() < until; ++i) ASSERT_TRUE(loop.step());
    };

    touch("input.vlm");
    run_for(2s);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(loop.builds(), 1u);
    EXPECT_EQ(watcher.watched(), std::vector<fs::path>{"input.vlm"});

    // No change, no retry; the next change builds, and now succeeds.
    run_for(2s);
    EXPECT_EQ(attempts, 1);
    out_of_memory = false;
    touch("input.vlm");
    run_for(2s);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(loop.builds(), 2u);
}

}  // namespace
}  // namespace vellumo::cli::serve
