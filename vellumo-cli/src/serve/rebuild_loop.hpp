#pragma once

// The watch-and-rebuild loop: polls the watched files every poll interval,
// and runs a build once the scheduler says the changes have settled. Builds
// run on the loop's own thread, one at a time; the files stay stamped as
// they were just before a build started, so a change made while it runs is
// noticed by the next poll and brings exactly one more build.
//
// Time and waiting come from a LoopClock, so tests drive the loop with a
// clock of their own instead of sleeping.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include "serve/file_watcher.hpp"
#include "serve/rebuild_scheduler.hpp"

namespace vellumo::cli::serve {

class LoopClock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    virtual ~LoopClock() = default;
    virtual time_point now() = 0;
    // Waits until `deadline`; false when the loop is to stop instead.
    virtual bool wait_until(time_point deadline) = 0;
};

// The steady clock, and a stop request that ends any wait at once.
class StoppableClock final : public LoopClock {
public:
    time_point now() override;
    bool wait_until(time_point deadline) override;
    void request_stop();

private:
    std::mutex mutex_;
    std::condition_variable stop_requested_;
    bool stopped_ = false;
};

// A poll every 25 ms finds a change soon enough for the page to follow the
// writer's save within about a tenth of a second (with the 50 ms of quiet),
// and costs one stat() per watched file.
struct LoopTiming {
    std::chrono::steady_clock::duration poll_interval = std::chrono::milliseconds(25);
    std::chrono::steady_clock::duration quiet = std::chrono::milliseconds(50);
    std::chrono::steady_clock::duration longest_delay = std::chrono::seconds(1);
};

class RebuildLoop {
public:
    // Runs one build and returns every path to watch until the next one. A
    // build that throws std::bad_alloc counts as done and leaves the watched
    // paths as they were.
    using Build = std::function<std::vector<std::filesystem::path>()>;

    RebuildLoop(LoopClock& clock, FileWatcher& watcher, Build build, LoopTiming timing = {});

    // Waits for the next poll (or the pending build's time), polls, and builds
    // when due. False once the clock says to stop.
    bool step();
    void run();

    std::uint64_t builds() const { return builds_; }

private:
    LoopClock& clock_;
    FileWatcher& watcher_;
    Build build_;
    LoopTiming timing_;
    RebuildScheduler scheduler_;
    LoopClock::time_point next_poll_;
    std::uint64_t builds_ = 0;
};

}  // namespace vellumo::cli::serve
