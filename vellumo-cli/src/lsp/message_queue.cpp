#include "message_queue.hpp"

#include <algorithm>

namespace vellumo::cli::lsp {

void MessageQueue::push(QueuedMessage message) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return bytes_ <= budget_ || messages_.empty(); });
    bytes_ += message.bytes;
    messages_.push_back(std::move(message));
    changed_.notify_all();
}

void MessageQueue::close(bool clean) {
    const std::lock_guard lock(mutex_);
    closed_ = clean;
    changed_.notify_all();
}

std::vector<Parsed> MessageQueue::take_all(std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    const auto ready = [&] { return !messages_.empty() || closed_.has_value(); };
    if (deadline)
        changed_.wait_until(lock, *deadline, ready);
    else
        changed_.wait(lock, ready);
    std::vector<Parsed> taken;
    taken.reserve(messages_.size());
    for (QueuedMessage& message : messages_) taken.push_back(std::move(message.parsed));
    messages_.clear();
    bytes_ = 0;
    changed_.notify_all();
    return taken;
}

bool MessageQueue::edit_waiting() const {
    const std::lock_guard lock(mutex_);
    return std::ranges::any_of(messages_, [](const QueuedMessage& queued) {
        const auto& message = queued.parsed.message;
        return message && (message->method == "textDocument/didChange" || message->method == "textDocument/didOpen" ||
                           message->method == "textDocument/didClose");
    });
}

std::optional<bool> MessageQueue::closed() const {
    const std::lock_guard lock(mutex_);
    if (!messages_.empty()) return std::nullopt;
    return closed_;
}

}  // namespace vellumo::cli::lsp
