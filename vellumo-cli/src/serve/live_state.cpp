#include "serve/live_state.hpp"

#include <utility>

#include "serve/live_script.hpp"
#include "serve/page_fragment.hpp"

namespace vellumo::cli::serve {

void LiveState::publish_page(std::string page, std::vector<render::SectionSpan> sections, std::string warnings) {
    // Only this thread writes the good page, so it may read it unlocked.
    std::optional<PageFragment> fragment;
    if (good_build_ != 0) fragment = changed_fragment({served_->page, good_sections_}, {page, sections});
    // Data lines carry line feeds only; a carriage return would not survive.
    if (fragment && fragment->html.find('\r') != std::string::npos) fragment.reset();
    // Only this thread numbers the builds too.
    const std::uint64_t build = latest_.build + 1;
    auto served = std::make_shared<const ServedPage>(with_live_script(std::move(page), build));
    {
        const std::lock_guard lock(mutex_);
        if (fragment)
            latest_ = BuildEvent{build, BuildEventKind::fragment,
                                 std::to_string(good_build_) + " " + fragment->id + "\n" + fragment->html,
                                 std::move(warnings)};
        else
            latest_ = BuildEvent{build, BuildEventKind::page, {}, std::move(warnings)};
        served_.swap(served);  // the old page is let go of after the lock
        good_build_ = build;
    }
    good_sections_ = std::move(sections);
    changed_.notify_all();
}

void LiveState::publish_report(const std::string& report) {
    {
        const std::lock_guard lock(mutex_);
        const std::uint64_t build = latest_.build + 1;
        if (good_build_ == 0) served_ = std::make_shared<const ServedPage>(report_page(report, build));
        latest_ = BuildEvent{build, BuildEventKind::report, report};
    }
    changed_.notify_all();
}

std::shared_ptr<const ServedPage> LiveState::page() const {
    const std::lock_guard lock(mutex_);
    return served_;
}

BuildEvent LiveState::latest() const {
    const std::lock_guard lock(mutex_);
    return latest_;
}

std::optional<BuildEvent> LiveState::wait_for_build_after(std::uint64_t seen,
                                                          std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock lock(mutex_);
    const bool ready = changed_.wait_until(lock, deadline, [&] { return stopping_ || latest_.build > seen; });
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
