#pragma once

// The preview server's sockets: POSIX sockets, or Winsock on Windows, behind
// one small interface. Every socket is non-blocking; waiting is done with
// poll (WSAPoll), so that no call can hold a thread for longer than its
// caller allows.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellumo/error.hpp"

namespace vellumo::cli::serve::http {

#ifdef _WIN32
using NativeSocket = std::uintptr_t;  // SOCKET
inline constexpr NativeSocket no_socket = ~NativeSocket(0);
#else
using NativeSocket = int;
inline constexpr NativeSocket no_socket = -1;
#endif

// Winsock must be started before the first socket and stopped after the
// last; elsewhere this does nothing.
class NetworkSession {
public:
    NetworkSession();
    ~NetworkSession();
    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;
};

// Owns one socket and closes it.
class Socket {
public:
    Socket() = default;
    explicit Socket(NativeSocket native) : native_(native) {}
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    [[nodiscard]] bool valid() const { return native_ != no_socket; }
    [[nodiscard]] NativeSocket native() const { return native_; }
    // Tells the peer that nothing more comes, so that it reads the end of the
    // answer rather than a reset.
    void shutdown_sending() const;
    void close();

private:
    NativeSocket native_ = no_socket;
};

// A listening socket on HOST:PORT (port 0: any free port).
[[nodiscard]] Result<Socket> listen_on(const std::string& host, int port);
// The port a listening socket is bound to; 0 when it cannot be told.
int local_port(const Socket& listener);

struct Accepted {
    Socket socket;
    std::string peer;  // the client's address, numeric
};

struct AcceptOutcome {
    std::optional<Accepted> accepted;  // nothing: none waiting, or it failed
    bool out_of_resources = false;     // the process or system has no descriptor or memory left for it
};

// Takes the next waiting connection, if any, without blocking.
AcceptOutcome accept_connection(const Socket& listener);

enum class Io { progress, would_block, closed };

struct IoOutcome {
    Io io = Io::closed;
    std::size_t bytes = 0;
};

// One non-blocking receive or send. A failure of the connection, or its end,
// is `closed`; sending never raises SIGPIPE.
IoOutcome receive_some(const Socket& socket, char* into, std::size_t capacity);
IoOutcome send_some(const Socket& socket, std::string_view bytes);

struct PollEntry {
    NativeSocket socket = no_socket;
    bool want_read = false;
    bool want_write = false;
    bool readable = false;  // set by poll_sockets; also when the peer closed or failed
    bool writable = false;
    bool failed = false;  // the socket itself is in error (for a listening socket: it cannot accept)
};

// Waits up to `timeout` for any of the entries to become ready.
void poll_sockets(std::vector<PollEntry>& entries, std::chrono::milliseconds timeout);

// How long a send waits for a peer that takes nothing, and what ends it early.
struct SendLimits {
    std::chrono::milliseconds stall_limit{10000};
    const std::atomic<bool>* stopping = nullptr;
};

// Sends all of `bytes`. False when the peer is gone, when it has taken
// nothing for the stall limit, or when the server is stopping.
bool send_all(const Socket& socket, std::string_view bytes, const SendLimits& limits);

}  // namespace vellumo::cli::serve::http
