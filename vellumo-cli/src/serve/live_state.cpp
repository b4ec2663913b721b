#include "serve/live_state.hpp"

#include <utility>

#include "serve/live_script.hpp"
#include "serve/page_fragment.hpp"

namespace vellumo::cli::serve {

void LiveState::publish_page(std::string page) {
    // Only this thread writes the good page, so it may read it unlocked.
    std::optional<PageFragment> fragment;
    if (good_build_ != 0) fragment = changed_fragment(good_page_, page);
    // Data lines carry line feeds only; a carriage return would not survive.
    if (fragment && fragment->html.find('\r') != std::string::npos) fragment.reset();
    {
        const std::lock_guard lock(mutex_);
        const std::uint64_t build = latest_.build + 1;
        if (fragment)
            latest_ = BuildEvent{build, BuildEventKind::fragment,
                                 std::to_string(good_build_) + " " + fragment->id + "\n" + fragment->html};
        else
            latest_ = BuildEvent{build, BuildEventKind::page, {}};
        good_page_ = std::move(page);
        good_build_ = build;
        report_page_.clear();
    }
    changed_.notify_all();
}

void LiveState::publish_report(const std::string& report) {
    {
        const std::lock_guard lock(mutex_);
        const std::uint64_t build = latest_.build + 1;
        if (good_build_ == 0) report_page_ = report_page(report, build);
        latest_ = BuildEvent{build, BuildEventKind::report, report};
    }
    changed_.notify_all();
}

std::string LiveState::page() const {
    const std::lock_guard lock(mutex_);
    if (good_build_ == 0) return report_page_;
    return add_live_script(good_page_, good_build_);
}

BuildEvent LiveState::latest() const {
    const std::lock_guard lock(mutex_);
    return latest_;
}

std::optional<BuildEvent> LiveState::wait_for_build_after(std::uint64_t seen,
                                                          std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock lock(mutex_);
    const bool ready =
        changed_.wait_until(lock, deadline, [&] { return stopping_ || latest_.build > seen; });
    if (!ready || stopping_) return std::nullopt;
    return latest_;
}

void LiveState::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

bool LiveState::stopping() const {
    const std::lock_guard lock(mutex_);
    return stopping_;
}

}  // namespace vellumo::cli::serve
