// The live preview's file watcher on real files: every kind of change that an
// editor or a shell makes is reported by the next poll, once. Then when it
// reads a file: never while the file's stamp (size, modification time,
// identity) can be trusted, and a bounded number of times while the
// modification time is too recent for that; a rewrite that leaves size and
// time alike is still noticed. There files, reads and the clock are held in
// memory, so every case is exact and nothing sleeps.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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

// A one-byte change anywhere gives another hash: in a word of any lane, in
// the last bytes that go in one at a time, across a block of the read.
TEST(HashFileTest, EveryByteCounts) {
    const test_support::TempDir dir("hash-file");
    const std::string text(65536 + 100, 'x');
    const auto original = hash_file(dir.write("original", text));
    ASSERT_TRUE(original);
    EXPECT_EQ(hash_file(dir.write("copy", text)), original);
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{31}, std::size_t{32}, std::size_t{65535},
          std::size_t{65536}, std::size_t{65536 + 95}, std::size_t{65536 + 99}}) {
        std::string changed = text;
        changed[at] = 'y';
        EXPECT_NE(hash_file(dir.write("changed", changed)), original) << "byte " << at;
    }
    EXPECT_NE(hash_file(dir.write("longer", text + "x")), original);
    EXPECT_FALSE(hash_file(dir.path() / "absent"));
}

// When files are read.

constexpr std::int64_t millisecond = 1'000'000;
constexpr std::int64_t second = 1000 * millisecond;

// One file in memory, a clock, and a count of the watcher's reads.
struct MemoryFile {
    const fs::path path = "input.vlm";
    std::int64_t clock = 1'700'000'000 * second;
    FileStamp stamp{true, true, 100, 0, file_io::FileIdentity{1, 7}, std::nullopt};
    std::uint64_t content = 1;
    int reads = 0;

    FileProbe probe() {
        return {.stamp = [this](const fs::path& p) { return p == path ? stamp : FileStamp{}; },
                .hash = [this](const fs::path&) -> std::optional<std::uint64_t> {
                    ++reads;
                    return content;
                },
                .now = [this] { return clock; }};
    }
};

enum class Edit {
    none,
    same_size_same_time,  // new bytes; size and modification time as they were
    new_size_now,         // new bytes of another size, modified now
    new_size_long_ago,    // new bytes of another size, with an old time (as unpacking an archive leaves)
};

struct Step {
    std::int64_t after;  // clock advance before the edit and the poll
    Edit edit;
    bool changed;  // what the poll reports
    int reads;     // reads so far, the watch's included
};

struct ReadCase {
    const char* name;
    std::int64_t modified_age;  // the file's age when it is first watched
    bool whole_seconds;         // modification times in whole seconds (FAT, HFS+)
    int reads_on_watch;
    std::vector<Step> steps;
};

class WatcherReadsTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(WatcherReadsTest, ReadsOnlyWhileTheStampCannotTell) {
    const ReadCase& c = GetParam();
    MemoryFile file;
    if (c.whole_seconds)
        file.clock -= file.clock % second;
    else
        file.clock += 123'456;
    file.stamp.modified = file.clock - c.modified_age;
    if (c.whole_seconds) file.stamp.modified -= file.stamp.modified % second;

    FileWatcher watcher(file.probe());
    watcher.watch({file.path});
    EXPECT_EQ(file.reads, c.reads_on_watch);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        file.clock += step.after;
        switch (step.edit) {
            case Edit::none: break;
            case Edit::same_size_same_time: ++file.content; break;
            case Edit::new_size_now:
                ++file.content;
                ++file.stamp.size;
                file.stamp.modified = c.whole_seconds ? file.clock - file.clock % second : file.clock;
                break;
            case Edit::new_size_long_ago:
                ++file.content;
                ++file.stamp.size;
                file.stamp.modified = file.clock - 3600 * second;
                break;
        }
        EXPECT_EQ(watcher.poll(), step.changed) << "step " << i;
        EXPECT_EQ(file.reads, step.reads) << "step " << i;
    }
}

constexpr auto ms = millisecond;
constexpr auto none = Edit::none;
constexpr auto rewrite = Edit::same_size_same_time;

INSTANTIATE_TEST_SUITE_P(
    Cases, WatcherReadsTest,
    ::testing::Values(
        ReadCase{"AnOldFileIsNeverRead",
                 60 * second,
                 false,
                 0,
                 {{25 * ms, none, false, 0}, {25 * ms, none, false, 0}, {10 * second, none, false, 0}}},
        ReadCase{"AJustWrittenFileIsReadWhenStampedAndOnceMore",
                 0,
                 false,
                 1,
                 {{25 * ms, none, false, 2},
                  {25 * ms, none, false, 2},
                  {25 * ms, none, false, 2},
                  {5 * second, none, false, 2}}},
        ReadCase{"ASameSizeRewriteInTheSameTickIsNoticedAtTheNextPoll",
                 0,
                 false,
                 1,
                 {{1 * ms, rewrite, true, 2}, {25 * ms, none, false, 3}, {25 * ms, none, false, 3}}},
        ReadCase{"ARewriteAfterTheCheckWithinTheTickIsNoticedOnceTheTickIsOver",
                 0,
                 false,
                 1,
                 {{2 * ms, none, false, 2},
                  {2 * ms, rewrite, false, 2},
                  {2 * ms, none, false, 2},
                  {20 * ms, none, true, 3},
                  {25 * ms, none, false, 3}}},
        ReadCase{"RewritesInARowWithinOneTickAreEachNoticed",
                 0,
                 false,
                 1,
                 {{1 * ms, rewrite, true, 2},
                  {1 * ms, rewrite, true, 3},
                  {1 * ms, rewrite, true, 4},
                  {1 * ms, none, false, 5},
                  {1 * ms, none, false, 5},
                  {25 * ms, none, false, 6},
                  {25 * ms, none, false, 6}}},
        ReadCase{"AWriteThatChangesTheSizeIsReadAsANewStamp",
                 60 * second,
                 false,
                 0,
                 {{25 * ms, Edit::new_size_now, true, 1}, {25 * ms, none, false, 2}, {25 * ms, none, false, 2}}},
        ReadCase{"AChangeWithAnOldTimeIsNoticedWithoutARead",
                 60 * second,
                 false,
                 0,
                 {{25 * ms, Edit::new_size_long_ago, true, 0}, {25 * ms, none, false, 0}}},
        ReadCase{"WholeSecondTimesAreTrustedTwoSecondsOn",
                 0,
                 true,
                 1,
                 {{25 * ms, none, false, 2},
                  {1 * second, rewrite, false, 2},
                  {500 * ms, none, false, 2},
                  {600 * ms, none, true, 3},
                  {25 * ms, none, false, 3},
                  {5 * second, none, false, 3}}},
        ReadCase{"AFileFromTheFutureIsReadTwiceUntilItsTimeHasPassed",
                 -60 * second,
                 false,
                 1,
                 {{25 * ms, none, false, 2},
                  {25 * ms, none, false, 2},
                  {30 * second, rewrite, false, 2},
                  {31 * second, none, true, 3},
                  {25 * ms, none, false, 3}}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(WatcherReadsAbsentTest, AnAbsentFileIsNeverReadAndItsCreationIsNoticed) {
    MemoryFile file;
    const FileStamp created = file.stamp;
    file.stamp = FileStamp{};
    FileWatcher watcher(file.probe());
    watcher.watch({file.path});
    EXPECT_FALSE(watcher.poll());
    EXPECT_EQ(file.reads, 0);
    file.stamp = created;
    file.stamp.modified = file.clock - 60 * second;
    EXPECT_TRUE(watcher.poll());
    EXPECT_FALSE(watcher.poll());
    EXPECT_EQ(file.reads, 0);
}

// The same on a real file, with the real stamps and clock; only the reads are
// counted. Bounds hold whatever the machine's speed.
class RealFileReadsTest : public ::testing::Test {
protected:
    FileProbe counting_probe() {
        return {.hash = [this](const fs::path& path) {
            ++reads_;
            return hash_file(path);
        }};
    }

    const test_support::TempDir temp_{"watch-reads"};
    int reads_ = 0;
};

TEST_F(RealFileReadsTest, AnUnchangedFileWithAnOldTimeIsNeverRead) {
    const fs::path file = temp_.write("input.vlm", std::string(100000, 'x'));
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    FileWatcher watcher(counting_probe());
    watcher.watch({file});
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(watcher.poll());
    EXPECT_EQ(reads_, 0);
}

TEST_F(RealFileReadsTest, AJustWrittenFileIsReadAtMostThreeTimesOverManyPolls) {
    const fs::path file = temp_.write("input.vlm", std::string(100000, 'x'));
    FileWatcher watcher(counting_probe());
    watcher.watch({file});
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(watcher.poll());
    EXPECT_LE(reads_, 3);
}

}  // namespace
}  // namespace vellumo::cli::serve
