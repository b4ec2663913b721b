#pragma once

// When to rebuild after changes: once no change has been seen for the quiet
// period (changes closer together than that make one build), or at the
// latest `longest_delay` after the first change, so that a file rewritten
// without pause still gets built. Pure: the caller passes the time.

#include <chrono>
#include <optional>

namespace vellumo::cli::serve {

class RebuildScheduler {
public:
    using Clock = std::chrono::steady_clock;

    explicit RebuildScheduler(Clock::duration quiet = std::chrono::milliseconds(50),
                              Clock::duration longest_delay = std::chrono::seconds(1));

    void note_change(Clock::time_point now);

    // When the pending build is due, or nothing when no change is pending.
    std::optional<Clock::time_point> due_at() const;
    bool build_due(Clock::time_point now) const;

    // The build starts: it covers every change noted so far.
    void build_started();

private:
    Clock::duration quiet_;
    Clock::duration longest_delay_;
    std::optional<Clock::time_point> first_change_;
    std::optional<Clock::time_point> last_change_;
};

}  // namespace vellumo::cli::serve
