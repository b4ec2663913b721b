#pragma once

// What the preview answers: GET (or HEAD) / the latest page, /events the
// build event stream, 404 for every other path; no file is ever served from
// disk. A request under a Host the preview does not answer to is refused
// with 403, and so is an event stream asked for by a page of another origin.

#include <atomic>
#include <cstddef>

#include "serve/http/host_policy.hpp"
#include "serve/http/request_queue.hpp"
#include "serve/http/socket.hpp"
#include "serve/live_state.hpp"

namespace vellumo::cli::serve {

struct PreviewRoutes {
    const LiveState& state;
    const http::HostPolicy& hosts;
    std::atomic<std::size_t>& open_streams;
    http::SendLimits send;
};

// Answers one request on its thread and closes its connection.
void answer_request(http::ReadyRequest& request, const PreviewRoutes& routes);

}  // namespace vellumo::cli::serve
