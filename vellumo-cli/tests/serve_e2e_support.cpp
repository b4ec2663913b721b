/*
 * Runs the CLI binary as a child process and talks to it over loopback sockets, with waits bounded
 * by deadlines or socket timeouts. ServeProcess forks and execs the binary with stdout and stderr
 * on non-blocking pipes. first_line and port read stdout up to its first line feed, and
 * wait_for_exit polls for the exit while draining stderr. http_get and ask each send one request
 * on a fresh connection and split the reply at its first blank line. EventStream keeps one /events
 * connection open, strips the head, undoes chunked encoding into body_ and cuts events out of it.
 * BusyPort holds a listening socket on a port the system chooses.
 */
#include "serve_e2e_support.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <regex>
#include <thread>

namespace vellumo::cli::testing {

namespace {

using steady = std::chrono::steady_clock;

// Milliseconds until the deadline, clamped to 0 once it has passed, in the form poll takes as its
// timeout. A passed deadline makes poll return at once; a negative value would make it wait
// forever.
int remaining_ms(steady::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Maps a waitpid status as shells do. A normal exit gives its code, and death by a signal gives
// 128 plus the signal number, so SIGKILL (9) gives 137. Anything else gives -1.
int exit_status(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return -1;
}

}  // namespace

// Blocking connect to 127.0.0.1. On success, serve_wait becomes the receive and send timeout, and
// that timeout is what bounds the blocking recv loop in http_get.
int connect_loopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    // Whole seconds only: serve_wait is a std::chrono::seconds, so count() is 15 and the
    // microseconds stay 0.
    const timeval timeout{static_cast<time_t>(serve_wait.count()), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    return fd;
}

// Loops because send may take fewer bytes than asked. MSG_NOSIGNAL turns a write to a closed peer
// into an error return instead of a SIGPIPE that would end the test process. False on an error or
// a zero-byte send, possibly after part of the bytes went out.
bool send_all(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

// Connection: close asks the server to end the connection after its answer, so readers can take
// end of stream as the end of the reply.
std::string request(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

}  // namespace

// The pipes are made before fork so the child inherits the write ends. If making them fails,
// nothing starts: pid_ stays -1, so the destructor neither signals nor waits.
ServeProcess::ServeProcess(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
    int out_pipe[2];
    int err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) return;
    // argv[0] is the path VELLUMO_CLI_BINARY names, followed by args unchanged. execv needs a
    // null-terminated array of mutable char pointers, and these point into argv_strings, which
    // outlives the exec.
    std::vector<std::string> argv_strings{VELLUMO_CLI_BINARY};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    // In the child, stdout and stderr become the pipes' write ends. A failed chdir exits 126 and a
    // failed exec exits 127, and wait_for_exit reports these as the status.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // The parent closed its write ends just above, so a read sees end of file once the child
    // closes its own. Without that, first_line would sit out the whole serve_wait on a child that
    // exited silently. The read ends are made non-blocking so drain can take what is there and
    // poll for the rest.
    out_fd_ = out_pipe[0];
    err_fd_ = err_pipe[0];
    ::fcntl(out_fd_, F_SETFL, O_NONBLOCK);
    ::fcntl(err_fd_, F_SETFL, O_NONBLOCK);
}

// status_ -2 means no exit status has been collected yet. Such a child is killed and reaped, so no
// test leaves a server running.
ServeProcess::~ServeProcess() {
    if (pid_ > 0 && status_ == -2) stop(SIGKILL);
    if (out_fd_ >= 0) ::close(out_fd_);
    if (err_fd_ >= 0) ::close(err_fd_);
}

// With block false, reads until the pipe is empty (EAGAIN) or closed, never waiting. With block
// true, returns after the first successful read, and while nothing is there, polls until data
// comes or the deadline passes. Other read errors end it in both modes.
void ServeProcess::drain(int fd, std::string& into, bool block, steady::time_point deadline) {
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            if (block) return;
            continue;
        }
        if (n == 0 || !block || (errno != EAGAIN && errno != EWOULDBLOCK)) return;
        pollfd p{fd, POLLIN, 0};
        // A poll timeout or error ends the call. A readable or hung-up pipe loops back to read,
        // which then yields data or 0.
        if (::poll(&p, 1, remaining_ms(deadline)) <= 0) return;
    }
}

// Cached in line_, so later calls return it without reading. Stdout is read a piece at a time
// until a line feed shows up.
std::optional<std::string> ServeProcess::first_line() {
    if (line_) return line_;
    const auto deadline = steady::now() + serve_wait;
    while (out_.find('\n') == std::string::npos && steady::now() < deadline) {
        const std::size_t before = out_.size();
        drain(out_fd_, out_, true, deadline);
        if (out_.size() == before) break;  // closed, or the wait ran out
    }
    const std::size_t end = out_.find('\n');
    if (end == std::string::npos) return std::nullopt;
    line_ = out_.substr(0, end);
    return line_;
}

int ServeProcess::port() {
    const auto line = first_line();
    std::smatch match;
    static const std::regex serving("Serving http://127\\.0\\.0\\.1:([0-9]+)/");
    if (!line || !std::regex_match(*line, match, serving)) return 0;
    return std::stoi(match[1]);
}

// Once an exit status is recorded, repeat calls return it without signalling again.
int ServeProcess::stop(int signal_number) {
    if (status_ != -2) return status_;
    ::kill(pid_, signal_number);
    return wait_for_exit();
}

// Polls waitpid with WNOHANG every 5 ms so the deadline can be enforced. Between polls it drains
// stderr, so err_ keeps up and the child never blocks on a full pipe. Past serve_wait the child is
// killed, reaped and recorded as -1.
int ServeProcess::wait_for_exit() {
    if (status_ != -2) return status_;
    const auto deadline = steady::now() + serve_wait;
    int wait_status = 0;
    while (true) {
        const pid_t done = ::waitpid(pid_, &wait_status, WNOHANG);
        if (done == pid_) {
            status_ = exit_status(wait_status);
            break;
        }
        if (steady::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &wait_status, 0);
            status_ = -1;
            break;
        }
        drain(err_fd_, err_, false, deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

// A deadline of now makes this a non-blocking read; the result is all of err_ so far, not just the
// new part.
std::string ServeProcess::err() {
    drain(err_fd_, err_, false, steady::now());
    return err_;
}

// Failing to connect, to send or to find the end of the head gives status 0 and an empty body. The
// blocking recv loop ends when the server closes or the receive timeout makes recv return -1.
HttpAnswer http_get(int port, const std::string& target) {
    HttpAnswer answer;
    const int fd = connect_loopback(port);
    if (fd < 0 || !send_all(fd, request(target))) {
        if (fd >= 0) ::close(fd);
        return answer;
    }
    std::string raw;
    char buffer[65536];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0) raw.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    const std::size_t head_end = raw.find("\r\n\r\n");
    // Twelve bytes cover "HTTP/1.1 200", whose status digits sit at offsets 9 to 11: "HTTP/1.1 404
    // Not Found" gives 404.
    if (raw.size() < 12 || head_end == std::string::npos) return answer;
    answer.status = std::stoi(raw.substr(9, 3));
    answer.body = raw.substr(head_end + 4);
    return answer;
}

// If connecting fails, fd_ is -1 and every read returns nothing.
EventStream::EventStream(int port) : fd_(connect_loopback(port)) {
    if (fd_ >= 0) send_all(fd_, request("/events"));
}

EventStream::~EventStream() {
    if (fd_ >= 0) ::close(fd_);
}

// Waits up to the deadline and appends one recv's worth to raw_; true only when bytes came. A
// close or receive error sets finished_, after which every call returns false at once. A timeout
// leaves finished_ unset.
bool EventStream::fill(steady::time_point deadline) {
    if (fd_ < 0 || finished_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, remaining_ms(deadline)) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
    if (n <= 0) {
        finished_ = true;
        return false;
    }
    raw_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// Moves complete chunks from raw_ to body_; false after the last chunk.
bool EventStream::decode_chunks() {
    // The head is dropped whole once its blank line has arrived; until then, true asks for more
    // bytes.
    if (!headers_done_) {
        const std::size_t end = raw_.find("\r\n\r\n");
        if (end == std::string::npos) return true;
        raw_.erase(0, end + 4);
        headers_done_ = true;
    }
    while (true) {
        // A chunk is a hex size line, CRLF, that many bytes, then CRLF. A partial size line, or
        // data still short of its CRLF, returns true to wait for more. Example: "1a" needs 2 + 2 +
        // 26 + 2 = 32 bytes in raw_.
        const std::size_t line_end = raw_.find("\r\n");
        if (line_end == std::string::npos) return true;
        const std::size_t size = std::stoul(raw_.substr(0, line_end), nullptr, 16);
        // The zero-size chunk is the last one, so false signals the end of the stream.
        if (size == 0) return false;
        if (raw_.size() < line_end + 2 + size + 2) return true;
        body_ += raw_.substr(line_end + 2, size);
        raw_.erase(0, line_end + 2 + size + 2);
    }
}

// Each pass decodes what is buffered and looks for a blank line in body_. It reads more only when
// no whole event is buffered, so events already received come out without waiting.
std::optional<SseEvent> EventStream::next(std::chrono::milliseconds wait) {
    const auto deadline = steady::now() + wait;
    while (true) {
        // End of chunks marks the stream finished, yet events still in body_ are returned before
        // next gives up.
        if (!decode_chunks()) finished_ = true;
        // One event: lines up to a blank line.
        const std::size_t end = body_.find("\n\n");
        if (end != std::string::npos) {
            // block keeps the first of the two line feeds, so every line in it ends with "\n";
            // erasing end + 2 drops both.
            const std::string block = body_.substr(0, end + 1);
            body_.erase(0, end + 2);
            SseEvent event;
            bool has_data = false;
            std::size_t start = 0;
            while (start < block.size()) {
                const std::size_t line_end = block.find('\n', start);
                const std::string line = block.substr(start, line_end - start);
                start = line_end + 1;
                // The field is the text before the first colon, and the value is the rest with one
                // leading space dropped. "data: 7" gives data and 7, ": ping" gives an empty field
                // that matches nothing, and a line without a colon gives an empty value.
                const std::size_t colon = line.find(':');
                const std::string field = line.substr(0, colon);
                std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
                if (value.starts_with(" ")) value.erase(0, 1);
                // Kept across events, so an event without its own id line carries the last id
                // seen.
                if (field == "id") event_id_ = value;
                if (field == "event") event.event = value;
                if (field == "data") {
                    // Data lines join with line feeds: "data: a" then "data: b" give "a\nb" once
                    // the trailing feed is popped.
                    event.data += value + "\n";
                    has_data = true;
                }
            }
            if (!has_data) continue;  // retry, comments
            event.data.pop_back();
            event.id = event_id_;
            return event;
        }
        // Stops when the stream has ended or no bytes came before the deadline.
        if (finished_ || !fill(deadline)) return std::nullopt;
    }
}

// Reads and decodes until the zero-size chunk or a close. Events still arriving are decoded into
// body_ but not returned.
bool EventStream::ended(std::chrono::milliseconds wait) {
    const auto deadline = steady::now() + wait;
    while (!finished_ && steady::now() < deadline) {
        fill(deadline);
        if (!decode_chunks()) return true;
    }
    return finished_;
}

// The value-initialised address leaves port 0, so the system picks a free port, and getsockname
// reads back which one. Listening keeps it taken while the object lives.
BusyPort::BusyPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(fd_, 4);
    socklen_t length = sizeof(address);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
}

BusyPort::~BusyPort() { ::close(fd_); }

}  // namespace vellumo::cli::testing

namespace vellumo::cli::testing {

// The search includes the CRLF before the name, so the status line never matches, and start skips
// CRLF, name and ": " (name.size() + 4). For the last field, find gives npos and substr takes the
// rest of head.
std::optional<std::string> RawAnswer::field(const std::string& name) const {
    const std::size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return std::nullopt;
    const std::size_t start = at + name.size() + 4;
    return head.substr(start, head.find("\r\n", start) - start);
}

// Reads with poll against a caller's deadline rather than the socket timeout. closed is set only
// when recv reports end or error, so a server holding the connection open shows as false. Status,
// head and body are filled only when a whole head arrived.
RawAnswer ask(int port, const std::string& request, std::chrono::milliseconds wait) {
    RawAnswer answer;
    const int fd = connect_loopback(port);
    if (fd < 0) return answer;
    if (!send_all(fd, request)) {
        ::close(fd);
        return answer;
    }
    const auto deadline = steady::now() + wait;
    std::string raw;
    char buffer[65536];
    while (true) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, remaining_ms(deadline)) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            answer.closed = true;
            break;
        }
        raw.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const std::size_t head_end = raw.find("\r\n\r\n");
    if (raw.size() < 12 || head_end == std::string::npos) return answer;
    answer.status = std::stoi(raw.substr(9, 3));
    answer.head = raw.substr(0, head_end);
    answer.body = raw.substr(head_end + 4);
    return answer;
}

}  // namespace vellumo::cli::testing
