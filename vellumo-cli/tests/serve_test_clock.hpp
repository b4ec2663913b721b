#pragma once

// A clock for the rebuild loop's tests: it jumps to every deadline at once,
// so that changes "landing" at a given time are run without waiting.

#include <chrono>

#include "serve/rebuild_loop.hpp"

namespace vellumo::cli::serve {

class JumpingClock final : public LoopClock {
public:
    using time_point = std::chrono::steady_clock::time_point;

    time_point now() override { return now_; }
    bool wait_until(time_point deadline) override {
        if (deadline > now_) now_ = deadline;
        return true;
    }
    time_point now_{};
};

}  // namespace vellumo::cli::serve
