#include "lsp_command.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <ostream>
#include <thread>

#include "frame_reader.hpp"
#include "message_queue.hpp"
#include "server.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vellumo::cli {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Diagnostics wait for a pause in typing this long, but never longer than
// the second bound after the first change they cover.
constexpr auto quiet_time = 5ms;
constexpr auto longest_wait = 30ms;

std::size_t read_standard_input(char* buffer, std::size_t size) {
    for (;;) {
#ifdef _WIN32
        const int got = _read(0, buffer, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
#else
        const ssize_t got = ::read(0, buffer, size);
#endif
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return 0;
    }
}

// The reading thread: frames parsed into messages until the input ends or
// its framing breaks.
void read_messages(const std::shared_ptr<lsp::MessageQueue>& queue) {
    lsp::FrameReader reader(read_standard_input);
    for (;;) {
        lsp::Frame frame = reader.next();
        if (frame.kind != lsp::Frame::Kind::message) {
            queue->close(frame.kind == lsp::Frame::Kind::end);
            return;
        }
        const std::size_t bytes = frame.body.size();
        queue->push({lsp::parse_incoming(frame.body), bytes});
    }
}

// When the diagnostics of the changes received so far are due: after a
// pause in typing, and no later than a bound after the first change.
class PublishTimer {
public:
    void changed(Clock::time_point now) {
        if (!pending_) first_ = now;
        pending_ = true;
        due_ = std::min(now + quiet_time, first_ + longest_wait);
    }
    void clear() { pending_ = false; }
    [[nodiscard]] bool pending() const { return pending_; }
    [[nodiscard]] bool due(Clock::time_point now) const { return pending_ && now >= due_; }
    [[nodiscard]] std::optional<Clock::time_point> deadline() const {
        return pending_ ? std::optional(due_) : std::nullopt;
    }

private:
    bool pending_ = false;
    Clock::time_point first_{};
    Clock::time_point due_{};
};

// Runs the server until `exit` or the end of the input.
int serve_messages(lsp::Server& server, lsp::MessageQueue& queue) {
    PublishTimer timer;
    for (;;) {
        std::vector<lsp::Parsed> batch = queue.take_all(timer.deadline());
        const bool received = !batch.empty();
        server.receive(std::move(batch));
        if (const auto status = server.exit_status()) return *status;
        if (const auto clean = queue.closed()) return *clean && server.shut_down() ? 0 : 1;
        if (!server.diagnostics_due()) {
            timer.clear();
            continue;
        }
        const Clock::time_point now = Clock::now();
        if (received || !timer.pending()) timer.changed(now);
        // Diagnostics are only worth sending for the latest text.
        if (timer.due(now) && !queue.edit_waiting()) {
            server.publish_diagnostics();
            timer.clear();
        }
    }
}

}  // namespace

Result<int> run_lsp(const LspCommand& command, std::ostream& out) {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#else
    // A client that went away is noticed as the end of the input, not as a
    // signal on the next write.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    auto queue = std::make_shared<lsp::MessageQueue>(lsp::max_message_bytes);
    // The reader may be blocked in a read when the server ends: it is left
    // to the end of the process, holding its own share of the queue.
    std::thread(read_messages, queue).detach();
    lsp::Server server([&out](const nlohmann::json&
                                  message) { out << lsp::frame_message(lsp::serialize(message)) << std::flush; },
                       {.sandbox = command.sandbox});
    return serve_messages(server, *queue);
}

}  // namespace vellumo::cli
