#pragma once

// The messages read from the client and not yet handled, handed from the
// reading thread to the server's. The reader waits while the queue holds
// more than its byte budget, so a client that writes faster than the server
// answers cannot grow it without bound.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "rpc.hpp"

namespace vellumo::cli::lsp {

struct QueuedMessage {
    Parsed parsed;
    std::size_t bytes = 0;
};

class MessageQueue {
public:
    explicit MessageQueue(std::size_t byte_budget) : budget_(byte_budget) {}

    // Adds a message, waiting while the queue is over its budget.
    void push(QueuedMessage message);
    // The input ended (`clean`: between messages) or its framing broke.
    void close(bool clean);

    // Every queued message, waiting until `deadline` (or for ever) for one.
    [[nodiscard]] std::vector<Parsed> take_all(std::optional<std::chrono::steady_clock::time_point> deadline);
    // Whether a message that changes a document's text waits in the queue.
    [[nodiscard]] bool edit_waiting() const;
    // Once closed and emptied: whether the input ended cleanly.
    [[nodiscard]] std::optional<bool> closed() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QueuedMessage> messages_;
    std::size_t bytes_ = 0;
    std::size_t budget_;
    std::optional<bool> closed_;
};

}  // namespace vellumo::cli::lsp
