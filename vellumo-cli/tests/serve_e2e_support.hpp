#pragma once

// Drives `vellumo-cli serve` as a user's shell and browser do: a child
// process with its output streams on pipes, plain HTTP requests over
// loopback, and a reader of the server-sent event stream. Every wait is
// bounded; a server that hangs fails the test instead of blocking it.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vellumo::cli::testing {

inline constexpr std::chrono::seconds serve_wait{15};

class ServeProcess {
public:
    ServeProcess(const std::vector<std::string>& args, const std::filesystem::path& cwd);
    ~ServeProcess();
    ServeProcess(const ServeProcess&) = delete;
    ServeProcess& operator=(const ServeProcess&) = delete;

    // The first line on standard output (without its line feed), or nothing
    // when the process closes it first or the wait runs out.
    std::optional<std::string> first_line();
    // The port of a "Serving http://127.0.0.1:PORT/" line, or 0.
    int port();

    // Sends `signal_number` and returns the exit status (128 + signal when
    // killed by one; -1 when it did not end within the wait and was killed).
    int stop(int signal_number);
    // Waits for the process to end by itself; -1 when it did not.
    int wait_for_exit();

    // All of standard error so far.
    std::string err();

    pid_t pid() const { return pid_; }

private:
    void drain(int fd, std::string& into, bool block, std::chrono::steady_clock::time_point deadline);
    pid_t pid_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
    std::string out_;
    std::string err_;
    std::optional<std::string> line_;
    int status_ = -2;
};

struct HttpAnswer {
    int status = 0;
    std::string body;
};

// GET with the request target sent exactly as given ("/../input.vlm" included).
HttpAnswer http_get(int port, const std::string& target);

// A connection to 127.0.0.1:PORT whose receives and sends time out after
// serve_wait; -1 when it cannot be made.
int connect_loopback(int port);
bool send_all(int fd, const std::string& bytes);

struct RawAnswer {
    int status = 0;
    std::string head;     // status line and fields, without the blank line
    std::string body;     // everything after the head until the server closed
    bool closed = false;  // the server ended the connection (rather than the wait running out)

    // The value of the first field `name` (exact letter case), or nothing.
    std::optional<std::string> field(const std::string& name) const;
};

// Sends `request` exactly as given and reads the answer until the server
// closes the connection or `wait` runs out.
RawAnswer ask(int port, const std::string& request, std::chrono::milliseconds wait = serve_wait);

struct SseEvent {
    std::string id;
    std::string event;
    std::string data;
};

class EventStream {
public:
    explicit EventStream(int port);
    ~EventStream();
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    // The next event, or nothing when the stream ends or the wait runs out.
    std::optional<SseEvent> next(std::chrono::milliseconds wait = serve_wait);
    // Whether the server ended the stream (within the wait).
    bool ended(std::chrono::milliseconds wait = serve_wait);

private:
    bool fill(std::chrono::steady_clock::time_point deadline);
    bool decode_chunks();
    int fd_ = -1;
    std::string raw_;  // bytes as received
    bool headers_done_ = false;
    bool finished_ = false;
    std::string body_;  // de-chunked
    std::string event_id_;
};

// A listening socket on 127.0.0.1, to make a port busy.
class BusyPort {
public:
    BusyPort();
    ~BusyPort();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace vellumo::cli::testing
