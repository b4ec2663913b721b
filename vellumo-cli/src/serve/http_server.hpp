#pragma once

// The preview's HTTP server: one thread accepts connections and reads their
// request heads (serve/http/connection_reactor.hpp), a fixed set of request
// threads answers complete requests (serve/preview_routes.hpp).

#include <memory>
#include <string>
#include <vector>

#include "serve/live_state.hpp"
#include "vellumo/error.hpp"

namespace vellumo::cli::serve {

class PreviewServer {
public:
    // Binds HOST:PORT (port 0: any free port) without accepting yet. Requests
    // are answered under an IP address, localhost and `allowed_hosts`.
    [[nodiscard]] static Result<std::unique_ptr<PreviewServer>> bind(const std::string& host, int port,
                                                                     std::vector<std::string> allowed_hosts,
                                                                     const LiveState& state);

    ~PreviewServer();
    PreviewServer(const PreviewServer&) = delete;
    PreviewServer& operator=(const PreviewServer&) = delete;

    int port() const;
    // Answers requests until stop(); false if it could not accept at all.
    bool run();
    // Whether run() is accepting.
    bool running() const;
    // Ends run(), which returns once open requests end (open event streams
    // end when the LiveState stops).
    void stop();

private:
    struct Impl;
    explicit PreviewServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// "http://HOST:PORT/", with an IPv6 address in brackets.
std::string server_url(const std::string& host, int port);

}  // namespace vellumo::cli::serve
