#include "serve/rebuild_scheduler.hpp"

#include <algorithm>

namespace vellumo::cli::serve {

RebuildScheduler::RebuildScheduler(Clock::duration quiet, Clock::duration longest_delay)
    : quiet_(quiet), longest_delay_(longest_delay) {}

void RebuildScheduler::note_change(Clock::time_point now) {
    if (!first_change_) first_change_ = now;
    last_change_ = now;
}

std::optional<RebuildScheduler::Clock::time_point> RebuildScheduler::due_at() const {
    if (!last_change_) return std::nullopt;
    return std::min(*last_change_ + quiet_, *first_change_ + longest_delay_);
}

bool RebuildScheduler::build_due(Clock::time_point now) const {
    const auto due = due_at();
    return due && now >= *due;
}

void RebuildScheduler::build_started() {
    first_change_.reset();
    last_change_.reset();
}

}  // namespace vellumo::cli::serve
