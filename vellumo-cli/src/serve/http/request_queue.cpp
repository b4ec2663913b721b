/*
 * Carries requests from the reading thread to the answering threads under one mutex; pop sleeps on
 * arrived_ until a push or close wakes it, and after close every push fails and every pop returns
 * nothing.
 */
#include "serve/http/request_queue.hpp"

namespace vellumo::cli::serve::http {

bool RequestQueue::push(ReadyRequest& request) {
    {
        const std::lock_guard lock(mutex_);
        if (closed_ || requests_.size() >= capacity_) return false;
        requests_.push_back(std::move(request));
    }
    arrived_.notify_one();
    return true;
}

std::optional<ReadyRequest> RequestQueue::pop() {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return closed_ || !requests_.empty(); });
    if (closed_) return std::nullopt;
    ReadyRequest request = std::move(requests_.front());
    requests_.pop_front();
    return request;
}

void RequestQueue::close() {
    std::deque<ReadyRequest> dropped;
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        // Queued requests leave the lock in dropped, so their sockets close when it is destroyed,
        // outside the lock.
        dropped.swap(requests_);
    }
    arrived_.notify_all();
}

}  // namespace vellumo::cli::serve::http
