#pragma once

// What the preview server serves, shared between the thread that builds and
// the threads that answer requests: the page for GET / and the latest build's
// event for GET /events.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "serve/event_stream.hpp"
#include "serve/live_script.hpp"
#include "vellumo/render.hpp"

namespace vellumo::cli::serve {

class LiveState {
public:
    // A build succeeded with `page` (as `build` would write it) and `sections`,
    // where its sections' elements lie. When the page differs from the last
    // good one inside one section only, the event is a fragment that carries
    // it. The event carries the build's `warnings` (its warning lines as
    // `build` prints them); the page served is the same with or without them.
    // Called from one thread at a time.
    void publish_page(std::string page, std::vector<render::SectionSpan> sections, std::string warnings = {});
    // A build failed with `report`. The last good page stays; before the
    // first success the page shows the report.
    void publish_report(const std::string& report);

    // The page for GET /, with the live script. Shared with the requests that
    // are sending it, so a new build does not pull it away from under them.
    std::shared_ptr<const ServedPage> page() const;
    // The latest build's event; build 0 with no report before the first build.
    BuildEvent latest() const;

    // The latest event once its build number is above `seen`; nothing when
    // `deadline` passes first or the state is stopping.
    std::optional<BuildEvent> wait_for_build_after(std::uint64_t seen,
                                                   std::chrono::steady_clock::time_point deadline) const;

    // Wakes every waiter for good: the server is shutting down.
    void stop();
    bool stopping() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    // The last good page and its build number; before the first success
    // (build number 0) the report of the latest failed build.
    std::shared_ptr<const ServedPage> served_ = std::make_shared<const ServedPage>();
    std::uint64_t good_build_ = 0;
    std::vector<render::SectionSpan> good_sections_;  // the last good page's, used by the building thread only
    BuildEvent latest_;
    bool stopping_ = false;
};

}  // namespace vellumo::cli::serve
