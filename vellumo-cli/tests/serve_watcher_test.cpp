// The live preview's file watcher on real files: every kind of change that an
// editor or a shell makes is reported by the next poll, once.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "serve/file_watcher.hpp"
#include "vellumo/test_support/temp_dir.hpp"

namespace vellumo::cli::serve {
namespace {

namespace fs = std::filesystem;

class WatcherTest : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::string& bytes) const { return temp_.write(name, bytes); }

    const test_support::TempDir temp_{"watch"};
    const fs::path dir_ = temp_.path();
};

TEST_F(WatcherTest, NothingChangedReportsNothing) {
    FileWatcher watcher;
    watcher.watch({write("a.vlm", "one"), dir_ / "absent.yaml"});
    EXPECT_FALSE(watcher.poll());
    EXPECT_FALSE(watcher.poll());
}

TEST_F(WatcherTest, ContentChangeOfTheSameSizeIsReportedOnce) {
    const fs::path file = write("a.vlm", "one");
    FileWatcher watcher;
    watcher.watch({file});
    write("a.vlm", "two");  // same size, possibly the same modification tick
    EXPECT_TRUE(watcher.poll());
    EXPECT_FALSE(watcher.poll());
}

TEST_F(WatcherTest, ManyWritesInARowAreEachNoticed) {
    const fs::path file = write("a.vlm", "v00");
    FileWatcher watcher;
    watcher.watch({file});
    for (int i = 1; i < 20; ++i) {
        write("a.vlm", (i < 10 ? "v0" : "v") + std::to_string(i));
        EXPECT_TRUE(watcher.poll()) << "write " << i;
    }
}

TEST_F(WatcherTest, CreationIsReported) {
    const fs::path file = dir_ / "SIDECAR.yaml";
    FileWatcher watcher;
    watcher.watch({file});
    write("SIDECAR.yaml", "render: {}\n");
    EXPECT_TRUE(watcher.poll());
    EXPECT_FALSE(watcher.poll());
}

TEST_F(WatcherTest, DeletionIsReported) {
    const fs::path file = write("a.css", "body {}");
    FileWatcher watcher;
    watcher.watch({file});
    fs::remove(file);
    EXPECT_TRUE(watcher.poll());
    EXPECT_FALSE(watcher.poll());
}

TEST_F(WatcherTest, RenameOverTheOriginalIsReported) {
    const fs::path file = write("a.vlm", "same");
    FileWatcher watcher;
    watcher.watch({file});
    // An editor's save: a new file beside the original, renamed over it.
    fs::rename(write("a.vlm~", "same"), file);
    EXPECT_TRUE(watcher.poll());
    EXPECT_FALSE(watcher.poll());
}

TEST_F(WatcherTest, AChangeBeforeANewWatchListIsKeptForTheNextPoll) {
    const fs::path kept = write("a.vlm", "one");
    FileWatcher watcher;
    watcher.watch({kept});
    write("a.vlm", "ONE");  // lands while a build runs
    watcher.watch({kept, write("b.css", "x")});
    EXPECT_TRUE(watcher.poll());
    EXPECT_FALSE(watcher.poll());
}

TEST_F(WatcherTest, PathsNoLongerWatchedAreIgnored) {
    const fs::path dropped = write("old.css", "x");
    FileWatcher watcher;
    watcher.watch({dropped});
    watcher.watch({write("a.vlm", "one")});
    fs::remove(dropped);
    EXPECT_FALSE(watcher.poll());
    EXPECT_EQ(watcher.watched(), std::vector<fs::path>{dir_ / "a.vlm"});
}

TEST(FileStampTest, HashesCountOnlyWhenBothStampsHaveOne) {
    FileStamp a{true, true, 3, 100, file_io::FileIdentity{1, 2}, 7};
    FileStamp b = a;
    b.content_hash = 8;
    EXPECT_FALSE(same_file_state(a, b));
    b.content_hash.reset();
    EXPECT_TRUE(same_file_state(a, b));
    b.modified = 101;
    EXPECT_FALSE(same_file_state(a, b));
}

}  // namespace
}  // namespace vellumo::cli::serve
