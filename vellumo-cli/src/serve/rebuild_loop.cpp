#include "serve/rebuild_loop.hpp"

#include <algorithm>
#include <new>

namespace vellumo::cli::serve {

StoppableClock::time_point StoppableClock::now() { return std::chrono::steady_clock::now(); }

bool StoppableClock::wait_until(time_point deadline) {
    std::unique_lock lock(mutex_);
    stop_requested_.wait_until(lock, deadline, [this] { return stopped_; });
    return !stopped_;
}

void StoppableClock::request_stop() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stop_requested_.notify_all();
}

RebuildLoop::RebuildLoop(LoopClock& clock, FileWatcher& watcher, Build build, LoopTiming timing)
    : clock_(clock),
      watcher_(watcher),
      build_(std::move(build)),
      timing_(timing),
      scheduler_(timing.quiet, timing.longest_delay),
      next_poll_(clock.now() + timing.poll_interval) {}

bool RebuildLoop::step() {
    LoopClock::time_point wake = next_poll_;
    if (const auto due = scheduler_.due_at()) wake = std::min(wake, *due);
    if (!clock_.wait_until(wake)) return false;

    LoopClock::time_point now = clock_.now();
    if (now >= next_poll_) next_poll_ = now + timing_.poll_interval;
    try {
        if (watcher_.poll()) scheduler_.note_change(now);
    } catch (const std::bad_alloc&) {
        scheduler_.note_change(now);  // what changed cannot be told: build, and let the build say
    }
    if (!scheduler_.build_due(now)) return true;

    scheduler_.build_started();
    try {
        watcher_.watch(build_());
    } catch (const std::bad_alloc&) {
        // A build with no memory left has failed; its memory is back now, and
        // the files watched so far stay watched, so the next change builds again.
    }
    ++builds_;
    next_poll_ = clock_.now() + timing_.poll_interval;
    return true;
}

void RebuildLoop::run() {
    while (step()) {}
}

}  // namespace vellumo::cli::serve
