#pragma once

// Complete requests on their way from the thread that reads request heads to
// the threads that answer them. Bounded: when the answering threads fall
// behind, a further request is refused at once instead of piling up.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "serve/http/request_head.hpp"
#include "serve/http/socket.hpp"

namespace vellumo::cli::serve::http {

struct ReadyRequest {
    Socket socket;
    RequestHead head;
    std::string client;
};

class RequestQueue {
public:
    explicit RequestQueue(std::size_t capacity) : capacity_(capacity) {}

    // Moves `request` in; false (and `request` left as it was) when the
    // queue is full or closed.
    bool push(ReadyRequest& request);
    // The next request; nothing once the queue is closed.
    std::optional<ReadyRequest> pop();
    // Ends every pop(); requests still queued are closed unanswered.
    void close();

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<ReadyRequest> requests_;
    std::size_t capacity_;
    bool closed_ = false;
};

}  // namespace vellumo::cli::serve::http
