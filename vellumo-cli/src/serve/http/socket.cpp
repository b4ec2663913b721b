/*
 * Puts POSIX sockets and Winsock behind the same functions: the anonymous namespace gives each
 * platform its error tests, closing, non-blocking switch and poll call, and the code after it is
 * written once against them. listen_on resolves a host and binds the first address that works.
 * receive_some and send_some report each call as progress, would_block or closed, poll_sockets
 * waits for readiness, and send_all joins them into a send that gives up when the peer stalls or
 * the server stops.
 */
#include "serve/http/socket.hpp"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <algorithm>
#include <system_error>
#include <utility>

#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::cli::serve::http {

namespace {

#ifdef _WIN32
using PollRecord = WSAPOLLFD;
int last_error() { return WSAGetLastError(); }
std::string error_text(int code) { return file_io::os_error_text(std::error_code(code, std::system_category())); }
// Errors from getaddrinfo use their own codes, read through gai_strerror rather than the system
// error text.
std::string address_error_text(int code) { return ::gai_strerrorA(code); }
bool would_block(int code) { return code == WSAEWOULDBLOCK; }
bool interrupted(int code) { return code == WSAEINTR; }
bool out_of_resources(int code) { return code == WSAEMFILE || code == WSAENOBUFS; }
void close_native(NativeSocket sock) { ::closesocket(static_cast<SOCKET>(sock)); }
bool make_non_blocking(NativeSocket sock) {
    u_long yes = 1;
    return ::ioctlsocket(static_cast<SOCKET>(sock), FIONBIO, &yes) == 0;
}
int poll_records(PollRecord* records, std::size_t count, int timeout_ms) {
    return ::WSAPoll(records, static_cast<ULONG>(count), timeout_ms);
}
// SO_REUSEADDR on Windows would let a second server take a port in use;
// exclusive use is what the POSIX option means for a listening socket.
constexpr int address_option = SO_EXCLUSIVEADDRUSE;
constexpr int send_flags = 0;  // Windows raises no signal for a closed peer
#else
using PollRecord = pollfd;
int last_error() { return errno; }
std::string error_text(int code) { return file_io::os_error_text(code); }
std::string address_error_text(int code) { return ::gai_strerror(code); }
// Both names are tested because POSIX lets EAGAIN and EWOULDBLOCK be different values.
bool would_block(int code) { return code == EAGAIN || code == EWOULDBLOCK; }
bool interrupted(int code) { return code == EINTR; }
bool out_of_resources(int code) { return code == EMFILE || code == ENFILE || code == ENOBUFS || code == ENOMEM; }
void close_native(NativeSocket sock) { ::close(sock); }
bool make_non_blocking(NativeSocket sock) {
    const int flags = ::fcntl(sock, F_GETFL, 0);
    return flags >= 0 && ::fcntl(sock, F_SETFL, flags | O_NONBLOCK) == 0;
}
int poll_records(PollRecord* records, std::size_t count, int timeout_ms) {
    return ::poll(records, static_cast<nfds_t>(count), timeout_ms);
}
// Lets a restarted server bind its port again while old connections to it are still in TIME_WAIT.
constexpr int address_option = SO_REUSEADDR;
// A peer that went away must not end the process with SIGPIPE.
constexpr int send_flags = MSG_NOSIGNAL;
#endif

void set_option(NativeSocket sock, int level, int option) {
    const int yes = 1;
    ::setsockopt(sock, level, option, reinterpret_cast<const char*>(&yes), sizeof(yes));
}

std::string numeric_address(const sockaddr* address, socklen_t length) {
    char text[NI_MAXHOST] = {};
    if (::getnameinfo(address, length, text, sizeof(text), nullptr, 0, NI_NUMERICHOST) != 0) return "?";
    return text;
}

// A listening socket on one of the addresses HOST resolves to, or why none.
Result<Socket> listen_on_address(const addrinfo& at) {
    Socket sock(static_cast<NativeSocket>(::socket(at.ai_family, at.ai_socktype, at.ai_protocol)));
    if (!sock.valid()) return fail(error_text(last_error()));
    set_option(sock.native(), SOL_SOCKET, address_option);
    // The listener is non-blocking too, so accept_connection returns at once when nobody is
    // waiting; on any failure here the Socket's destructor closes the descriptor.
    if (::bind(sock.native(), at.ai_addr, static_cast<int>(at.ai_addrlen)) != 0 ||
        ::listen(sock.native(), SOMAXCONN) != 0 || !make_non_blocking(sock.native()))
        return fail(error_text(last_error()));
    return sock;
}

}  // namespace

#ifdef _WIN32
NetworkSession::NetworkSession() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
}
NetworkSession::~NetworkSession() { ::WSACleanup(); }
#else
NetworkSession::NetworkSession() = default;
NetworkSession::~NetworkSession() = default;
#endif

Socket::~Socket() { close(); }

Socket::Socket(Socket&& other) noexcept : native_(std::exchange(other.native_, no_socket)) {}

// The self check keeps close() from shutting the socket this object is about to take back; the
// moved-from socket is left as no_socket, so its destructor closes nothing.
Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        close();
        native_ = std::exchange(other.native_, no_socket);
    }
    return *this;
}

void Socket::shutdown_sending() const {
#ifdef _WIN32
    if (valid()) ::shutdown(static_cast<SOCKET>(native_), SD_SEND);
#else
    if (valid()) ::shutdown(native_, SHUT_WR);
#endif
}

void Socket::close() {
    // native_ becomes no_socket before the close, so a second close() or the destructor does
    // nothing.
    if (valid()) close_native(std::exchange(native_, no_socket));
}

Result<Socket> listen_on(const std::string& host, int port) {
    const std::string where = messages::fill(messages::serve::listen_failed, host, port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0)
        return fail(Error(address_error_text(rc)).wrap(where));
    // Starts as a failure so that a lookup with no addresses still ends in an error; each failed
    // address replaces it, so only the last address's error is kept.
    Result<Socket> listener = fail(ErrorKind::unclassified, where);
    for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
        listener = listen_on_address(*at);
        if (listener) break;
    }
    ::freeaddrinfo(found);
    if (!listener) return fail(std::move(listener).error().wrap(where));
    return listener;
}

int local_port(const Socket& listener) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    // After binding port 0 the chosen port is only known from getsockname; 0 also stands for a
    // failure or an unknown family.
    if (::getsockname(listener.native(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

AcceptOutcome accept_connection(const Socket& listener) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    const auto native =
        static_cast<NativeSocket>(::accept(listener.native(), reinterpret_cast<sockaddr*>(&address), &length));
    // No waiting connection gives a would-block error, which reports out_of_resources as false, as
    // does any failure that is not a lack of descriptors or memory.
    if (native == no_socket) return {std::nullopt, out_of_resources(last_error())};
    Socket sock(native);
    // The accepted socket is closed by its destructor when it cannot be made non-blocking, and the
    // outcome says nothing was accepted.
    if (!make_non_blocking(sock.native())) return {};
    // Pages and events go out as soon as they are written, not held back for
    // the browser's acknowledgement of the previous packet.
    set_option(sock.native(), IPPROTO_TCP, TCP_NODELAY);
    return {Accepted{std::move(sock), numeric_address(reinterpret_cast<const sockaddr*>(&address), length)}, false};
}

IoOutcome receive_some(const Socket& socket, char* into, std::size_t capacity) {
    while (true) {
        // Each call asks for at most 1 MiB (1 << 20 bytes), so the length fits the int that
        // Winsock's recv takes; a larger buffer is filled over several calls.
        const auto n = ::recv(socket.native(), into, static_cast<int>(std::min<std::size_t>(capacity, 1 << 20)), 0);
        if (n > 0) return {Io::progress, static_cast<std::size_t>(n)};
        if (n == 0) return {Io::closed, 0};
        const int code = last_error();
        if (interrupted(code)) continue;
        // Any error other than an interruption or would-block, such as a reset, ends the
        // connection as closed.
        return {would_block(code) ? Io::would_block : Io::closed, 0};
    }
}

IoOutcome send_some(const Socket& socket, std::string_view bytes) {
    while (true) {
        const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
        const auto n = ::send(socket.native(), bytes.data(), length, send_flags);
        // A short send is progress too; send_all drops the bytes sent and calls again for the
        // rest.
        if (n >= 0) return {Io::progress, static_cast<std::size_t>(n)};
        const int code = last_error();
        if (interrupted(code)) continue;
        return {would_block(code) ? Io::would_block : Io::closed, 0};
    }
}

void poll_sockets(std::vector<PollEntry>& entries, std::chrono::milliseconds timeout) {
    std::vector<PollRecord> records(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        records[i].fd = static_cast<decltype(records[i].fd)>(entries[i].socket);
        records[i].events =
            static_cast<short>((entries[i].want_read ? POLLIN : 0) | (entries[i].want_write ? POLLOUT : 0));
        records[i].revents = 0;
    }
    // A timeout (0) or a poll error (negative) leaves every entry with no readiness, which callers
    // see as nothing ready.
    const int ready = poll_records(records.data(), records.size(), static_cast<int>(timeout.count()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int events = ready > 0 ? records[i].revents : 0;
        // A peer that closed or failed is readable: the next receive says which.
        entries[i].readable = (events & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
        entries[i].writable = (events & (POLLOUT | POLLHUP | POLLERR | POLLNVAL)) != 0;
        entries[i].failed = (events & (POLLERR | POLLNVAL)) != 0;
    }
}

bool send_all(const Socket& socket, std::string_view bytes, const SendLimits& limits) {
    using clock = std::chrono::steady_clock;
    // Waits in short slices, so that a stopping server is noticed soon.
    constexpr auto slice = std::chrono::milliseconds(100);
    // The stall limit counts from the last send that moved bytes, not from the start, so a slow
    // peer that keeps taking bytes is not cut off by it.
    auto last_progress = clock::now();
    while (!bytes.empty()) {
        // Checked before every attempt, so a stopping server ends a long send within about one 100
        // ms slice.
        if (limits.stopping && limits.stopping->load()) return false;
        const IoOutcome sent = send_some(socket, bytes);
        if (sent.io == Io::closed) return false;
        if (sent.io == Io::progress) {
            bytes.remove_prefix(sent.bytes);
            last_progress = clock::now();
            continue;
        }
        // Reached only after would_block: with the default 10 s limit and 100 ms slices, a peer
        // that takes nothing is given up after about 100 polls.
        if (clock::now() - last_progress >= limits.stall_limit) return false;
        std::vector<PollEntry> entry{PollEntry{socket.native(), false, true}};
        poll_sockets(entry, slice);
    }
    return true;
}

}  // namespace vellumo::cli::serve::http
