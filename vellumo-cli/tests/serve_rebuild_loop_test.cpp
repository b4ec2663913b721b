// The watch-and-rebuild loop driven by a test clock and stamps held in
// memory: coalescing, and exactly one more build after a change made while a
// build runs. No test sleeps; the clock jumps to each wait's deadline.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "serve/rebuild_loop.hpp"
#include "serve/rebuild_scheduler.hpp"
#include "serve_test_clock.hpp"

namespace vellumo::cli::serve {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using time_point = std::chrono::steady_clock::time_point;

// File stamps kept in memory; a change bumps the modification time.
struct MemoryFiles {
    std::map<fs::path, FileStamp> files;
    void touch(const fs::path& path) {
        FileStamp& stamp = files[path];
        stamp.exists = stamp.regular = true;
        ++stamp.modified;
    }
    void remove(const fs::path& path) { files.erase(path); }
    StampFunction stamper() {
        return [this](const fs::path& path) {
            const auto found = files.find(path);
            return found == files.end() ? FileStamp{} : found->second;
        };
    }
};

struct Harness {
    JumpingClock clock;
    MemoryFiles files;
    FileWatcher watcher{files.stamper()};
    std::vector<time_point> builds;
    std::function<void()> during_build = [] {};
    RebuildLoop loop{clock, watcher, [this] {
                         builds.push_back(clock.now());
                         during_build();
                         return std::vector<fs::path>{"input.vlm", "style.css"};
                     }};

    Harness() {
        files.touch("input.vlm");
        files.touch("style.css");
        watcher.watch({"input.vlm", "style.css"});
    }
    // Steps until `until` on the test clock (bounded).
    void run_until(time_point until) {
        for (int i = 0; i < 10000 && clock.now() < until; ++i) loop.step();
    }
};

TEST(RebuildLoopTest, IdleLoopNeverBuilds) {
    Harness h;
    h.run_until(h.clock.now() + 10s);
    EXPECT_EQ(h.loop.builds(), 0u);
}

TEST(RebuildLoopTest, OneChangeGivesOneBuild) {
    Harness h;
    h.files.touch("input.vlm");
    h.run_until(h.clock.now() + 5s);
    EXPECT_EQ(h.loop.builds(), 1u);
}

TEST(RebuildLoopTest, CreationAndDeletionOfAWatchedFileEachGiveABuild) {
    Harness h;
    h.files.remove("style.css");
    h.run_until(h.clock.now() + 2s);
    EXPECT_EQ(h.loop.builds(), 1u);
    h.files.touch("style.css");
    h.run_until(h.clock.now() + 2s);
    EXPECT_EQ(h.loop.builds(), 2u);
}

TEST(RebuildLoopTest, ChangesCloserThanTheQuietPeriodMakeOneBuild) {
    Harness h;
    const time_point start = h.clock.now();
    // A change seen at every poll wake-up for 400 ms, each within 50 ms of
    // the one before as the loop sees them: the build waits for them to end.
    for (int i = 0; i < 40 && h.clock.now() < start + 400ms; ++i) {
        h.files.touch(i % 2 ? "input.vlm" : "style.css");
        h.loop.step();
    }
    const std::uint64_t during = h.loop.builds();
    h.run_until(h.clock.now() + 5s);
    EXPECT_EQ(during, 0u);
    EXPECT_EQ(h.loop.builds(), 1u);
}

TEST(RebuildLoopTest, TwentyWritesBetweenTwoPollsMakeOneBuild) {
    Harness h;
    for (int i = 0; i < 20; ++i) h.files.touch("input.vlm");
    h.run_until(h.clock.now() + 5s);
    EXPECT_EQ(h.loop.builds(), 1u);
}

TEST(RebuildLoopTest, AChangeDuringABuildGivesExactlyOneMoreBuild) {
    Harness h;
    int changes_during_builds = 0;
    h.during_build = [&] {
        if (changes_during_builds++ == 0) {
            h.files.touch("input.vlm");  // three saves while the first build runs
            h.files.touch("style.css");
            h.files.touch("input.vlm");
            h.clock.now_ += 300ms;  // the build takes a while
        }
    };
    h.files.touch("input.vlm");
    h.run_until(h.clock.now() + 10s);
    EXPECT_EQ(h.loop.builds(), 2u);
}

TEST(RebuildLoopTest, ABuildWaitsForTheQuietPeriod) {
    Harness h;
    const time_point start = h.clock.now();
    h.files.touch("input.vlm");
    h.run_until(start + 5s);
    ASSERT_EQ(h.builds.size(), 1u);
    // Seen by the first poll (25 ms), built once 50 ms passed without change.
    EXPECT_EQ(h.builds[0] - start, 75ms);
}

TEST(RebuildSchedulerTest, QuietPeriodAndLongestDelay) {
    RebuildScheduler scheduler(50ms, 1s);
    const time_point t0{};
    EXPECT_FALSE(scheduler.due_at());
    scheduler.note_change(t0);
    EXPECT_EQ(scheduler.due_at(), t0 + 50ms);
    scheduler.note_change(t0 + 40ms);
    EXPECT_FALSE(scheduler.build_due(t0 + 60ms));
    EXPECT_TRUE(scheduler.build_due(t0 + 90ms));
    // Changes that never pause are built at the latest after the longest delay.
    for (auto t = t0 + 80ms; t < t0 + 2s; t += 40ms) scheduler.note_change(t);
    EXPECT_EQ(scheduler.due_at(), t0 + 1s);
    scheduler.build_started();
    EXPECT_FALSE(scheduler.due_at());
}

TEST(StoppableClockTest, AStopEndsTheWait) {
    StoppableClock clock;
    clock.request_stop();
    EXPECT_FALSE(clock.wait_until(clock.now() + 1h));
}

}  // namespace
}  // namespace vellumo::cli::serve
