#include "serve/http_server.hpp"

#include <atomic>
#include <exception>
#include <new>
#include <thread>

#include "serve/http/connection_reactor.hpp"
#include "serve/http/host_policy.hpp"
#include "serve/http/request_queue.hpp"
#include "serve/http/socket.hpp"
#include "serve/preview_routes.hpp"

namespace vellumo::cli::serve {

namespace {

// Threads answering complete requests; open event streams may hold 12 of them.
constexpr std::size_t request_threads = 16;
// Complete requests waiting for a request thread; more are refused at once.
constexpr std::size_t queued_requests = 64;

}  // namespace

struct PreviewServer::Impl {
    Impl(const LiveState& live, std::vector<std::string> allowed_hosts)
        : state(live), hosts(std::move(allowed_hosts)) {}

    http::NetworkSession network;  // before every socket, gone after the last
    const LiveState& state;
    http::HostPolicy hosts;
    http::Socket listener;
    http::RequestQueue queue{queued_requests};
    std::atomic<bool> stopping{false};
    std::atomic<bool> running{false};
    std::atomic<std::size_t> open_streams{0};
    int port = 0;

    // One request thread: answers requests until the queue closes. A request
    // that fails (out of memory included) loses its connection, not the thread.
    void answer_requests() {
        const PreviewRoutes routes{state, hosts, open_streams, http::SendLimits{std::chrono::seconds(10), &stopping}};
        while (auto request = queue.pop()) {
            try {
                answer_request(*request, routes);
            } catch (const std::exception&) {
                request->socket.close();
            }
        }
    }
};

PreviewServer::PreviewServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PreviewServer::~PreviewServer() = default;

Result<std::unique_ptr<PreviewServer>> PreviewServer::bind(const std::string& host, int port,
                                                           std::vector<std::string> allowed_hosts,
                                                           const LiveState& state) {
    auto impl = std::make_unique<Impl>(state, std::move(allowed_hosts));
    auto listener = http::listen_on(host, port);
    if (!listener) return forward_error(std::move(listener));
    impl->listener = std::move(*listener);
    impl->port = http::local_port(impl->listener);
    return std::unique_ptr<PreviewServer>(new PreviewServer(std::move(impl)));
}

int PreviewServer::port() const { return impl_->port; }

bool PreviewServer::run() {
    Impl& impl = *impl_;
    std::vector<std::thread> threads;
    bool accepted = false;
    try {
        for (std::size_t i = 0; i < request_threads; ++i) threads.emplace_back([&impl] { impl.answer_requests(); });
        impl.running = true;
        http::ConnectionReactor reactor(impl.listener, impl.queue, impl.stopping);
        accepted = reactor.run();
    } catch (const std::exception&) {
        accepted = false;  // no thread or no memory to start with
    }
    // Open event streams end at their next write once the server is stopping.
    impl.stopping = true;
    impl.running = false;
    impl.queue.close();
    for (std::thread& thread : threads) thread.join();
    return accepted;
}

bool PreviewServer::running() const { return impl_->running; }

void PreviewServer::stop() { impl_->stopping = true; }

std::string server_url(const std::string& host, int port) {
    const bool ipv6 = host.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
}

}  // namespace vellumo::cli::serve
