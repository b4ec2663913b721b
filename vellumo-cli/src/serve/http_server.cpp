#include "serve/http_server.hpp"

// cpp-httplib: its single header (definitions included, plain HTTP only), or
// on Linux without it Debian's build of the library, whose CPPHTTPLIB_* macros
// the build defines (see vellumo-cli/CMakeLists.txt). It brings the sockets
// API of the platform (Winsock on Windows) and its socket_t.
#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <system_error>

#include "serve/event_stream.hpp"
#include "vellumo/internal/file_io.hpp"

namespace vellumo::cli::serve {

namespace {

// How often an idle event stream is written to: a browser that went away is
// noticed then, and its thread freed.
constexpr auto heartbeat_interval = std::chrono::seconds(5);
// Threads answering requests; each open event stream holds one for as long
// as it is open, so streams may take only some of them: however many pages
// follow the preview, GET / is still answered.
constexpr std::size_t request_threads = 16;
constexpr std::size_t max_event_streams = 12;

#ifdef _WIN32
std::string last_socket_error_text() {
    return file_io::os_error_text(std::error_code(WSAGetLastError(), std::system_category()));
}
std::string address_error_text(int code) { return ::gai_strerrorA(code); }
void close_socket(socket_t sock) { ::closesocket(sock); }
// SO_REUSEADDR on Windows would let a second server take a port in use;
// exclusive use is what the POSIX option means for a listening socket.
constexpr int address_option = SO_EXCLUSIVEADDRUSE;
#else
std::string last_socket_error_text() { return file_io::os_error_text(errno); }
std::string address_error_text(int code) { return ::gai_strerror(code); }
void close_socket(socket_t sock) { ::close(sock); }
constexpr int address_option = SO_REUSEADDR;
#endif

void set_address_option(socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, address_option, reinterpret_cast<const char*>(&yes), sizeof(yes));
}

// The reason HOST:PORT cannot be bound, found by trying it the way the
// server does; empty when the trial succeeds.
std::string bind_failure_reason(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0)
        return address_error_text(rc);
    std::string reason;
    for (addrinfo* at = found; at != nullptr; at = at->ai_next) {
        const socket_t sock = ::socket(at->ai_family, at->ai_socktype, at->ai_protocol);
        if (sock == INVALID_SOCKET) {
            reason = last_socket_error_text();
            continue;
        }
        set_address_option(sock);
        const bool bound = ::bind(sock, at->ai_addr, static_cast<int>(at->ai_addrlen)) == 0;
        if (!bound) reason = last_socket_error_text();
        close_socket(sock);
        if (bound) {
            reason.clear();
            break;
        }
    }
    ::freeaddrinfo(found);
    return reason;
}

// Written straight from the shared page: a request thread holds no copy of
// it, and a large page costs its memory once however many requests it has.
void answer_page(const LiveState& state, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    std::shared_ptr<const ServedPage> served = state.page();
    const std::size_t size = served->size();
    res.set_content_provider(size, "text/html; charset=utf-8",
                             [served](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 return served->write_range(offset, length, [&sink](std::string_view piece) {
                                     return sink.write(piece.data(), piece.size());
                                 });
                             });
}

// One of the places for an open event stream, taken while fewer than
// max_event_streams are open and given back when the stream's response, and
// with it the last copy of this, is gone.
class StreamPlace {
public:
    static std::shared_ptr<StreamPlace> take(std::atomic<std::size_t>& open) {
        std::size_t count = open.load();
        do {
            if (count >= max_event_streams) return nullptr;
        } while (!open.compare_exchange_weak(count, count + 1));
        return std::shared_ptr<StreamPlace>(new StreamPlace(open));
    }
    ~StreamPlace() { --open_; }
    StreamPlace(const StreamPlace&) = delete;
    StreamPlace& operator=(const StreamPlace&) = delete;

private:
    explicit StreamPlace(std::atomic<std::size_t>& open) : open_(open) {}
    std::atomic<std::size_t>& open_;
};

// The stream starts with the latest build's event, then sends each newer one
// as it comes (a build finished while the stream was busy is skipped for the
// latest: only the current state matters), with heartbeats in between. With
// every place taken it is refused (503); the page's script asks again later.
void answer_events(const LiveState& state, std::atomic<std::size_t>& open_streams, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    auto place = StreamPlace::take(open_streams);
    if (!place) {
        res.status = 503;
        res.set_header("Retry-After", "5");
        res.set_content("Too many open live previews; this one tries again in a few seconds.\n",
                        "text/plain; charset=utf-8");
        return;
    }
    res.set_header("X-Accel-Buffering", "no");
    auto seen = std::make_shared<std::uint64_t>(0);
    auto started = std::make_shared<bool>(false);
    // The provider holds the place: it is given back when the response is gone.
    const auto provide = [&state, place, seen, started](std::size_t, httplib::DataSink& sink) {
        std::string text;
        if (!*started) {
            *started = true;
            const BuildEvent latest = state.latest();
            *seen = latest.build;
            text = format_stream_start();
            if (latest.build > 0) text += format_event(latest);
        } else {
            const auto next = state.wait_for_build_after(*seen, std::chrono::steady_clock::now() + heartbeat_interval);
            if (state.stopping()) {
                sink.done();
                return true;
            }
            if (next) {
                *seen = next->build;
                text = format_event(*next);
            } else {
                text = format_heartbeat();
            }
        }
        return sink.write(text.data(), text.size());
    };
    res.set_chunked_content_provider("text/event-stream", provide);
}

}  // namespace

struct PreviewServer::Impl {
    std::atomic<std::size_t> open_streams{0};  // outlives the server's threads
    httplib::Server server;
    int port = 0;
};

PreviewServer::PreviewServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PreviewServer::~PreviewServer() = default;

Result<std::unique_ptr<PreviewServer>> PreviewServer::bind(const std::string& host, int port, const LiveState& state) {
    auto impl = std::make_unique<Impl>();
    httplib::Server& server = impl->server;
    server.new_task_queue = [] { return new httplib::ThreadPool(request_threads); };
    // The library's default sets SO_REUSEPORT, which would let a second
    // server bind a port already in use; SO_REUSEADDR alone does not.
    server.set_socket_options(set_address_option);
    // Events and pages go out as soon as they are written, not held back for
    // the browser's acknowledgement of the previous packet.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_timeout(1);
    server.set_read_timeout(2);
    server.Get("/", [&state](const httplib::Request&, httplib::Response& res) { answer_page(state, res); });
    server.Get("/events", [&state, &open = impl->open_streams](const httplib::Request&, httplib::Response& res) {
        answer_events(state, open, res);
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;  // a refusal that says why
        const std::string text = res.status == 404 ? "404 Not Found\n" : std::to_string(res.status) + "\n";
        res.set_content(text, "text/plain; charset=utf-8");
    });

    const std::string where = host + ":" + std::to_string(port);
    if (port == 0) {
        impl->port = server.bind_to_any_port(host);
        if (impl->port < 0) impl->port = 0;
    } else if (server.bind_to_port(host, port)) {
        impl->port = port;
    }
    if (impl->port == 0) {
        const std::string reason = bind_failure_reason(host, port);
        if (reason.empty()) return fail("failed to listen on " + where);
        return fail(Error(reason).wrap("failed to listen on " + where));
    }
    return std::unique_ptr<PreviewServer>(new PreviewServer(std::move(impl)));
}

int PreviewServer::port() const { return impl_->port; }

bool PreviewServer::run() { return impl_->server.listen_after_bind(); }

bool PreviewServer::running() const { return impl_->server.is_running(); }

void PreviewServer::stop() { impl_->server.stop(); }

std::string server_url(const std::string& host, int port) {
    const bool ipv6 = host.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
}

}  // namespace vellumo::cli::serve
