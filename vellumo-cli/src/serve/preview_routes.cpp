#include "serve/preview_routes.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "serve/event_stream.hpp"
#include "serve/http/byte_range.hpp"
#include "serve/http/response.hpp"

namespace vellumo::cli::serve {

namespace {

using namespace http;

// How often an idle event stream is written to: a browser that went away is
// noticed then, and its thread freed.
constexpr auto heartbeat_interval = std::chrono::seconds(5);
// Each open event stream holds a request thread for as long as it is open,
// so streams may take only some of them: however many pages follow the
// preview, GET / is still answered.
constexpr std::size_t max_event_streams = 12;

// One of the places for an open event stream, taken while fewer than
// max_event_streams are open and given back when it goes.
class StreamPlace {
public:
    static std::unique_ptr<StreamPlace> take(std::atomic<std::size_t>& open) {
        std::size_t count = open.load();
        do {
            if (count >= max_event_streams) return nullptr;
        } while (!open.compare_exchange_weak(count, count + 1));
        return std::unique_ptr<StreamPlace>(new StreamPlace(open));
    }
    ~StreamPlace() { --open_; }
    StreamPlace(const StreamPlace&) = delete;
    StreamPlace& operator=(const StreamPlace&) = delete;

private:
    explicit StreamPlace(std::atomic<std::size_t>& open) : open_(open) {}
    std::atomic<std::size_t>& open_;
};

// The page, written straight from the shared copy: a request thread holds
// no copy of it, and a large page costs its memory once however many
// requests it has. Writing ends as soon as the client is gone.
void answer_page(const ReadyRequest& request, const PreviewRoutes& routes, bool head_only) {
    const std::shared_ptr<const ServedPage> served = routes.state.page();
    const std::size_t size = served->size();
    const RangeChoice range = choose_range(request.head.field("Range"), request.head.count("If-Range") > 0, size);
    if (range.kind == RangeKind::unsatisfiable) {
        send_all(request.socket,
                 status_response(416, {{"Content-Range", "bytes */" + std::to_string(size)}}, head_only), routes.send);
        return;
    }
    const bool partial = range.kind == RangeKind::partial;
    const std::size_t first = partial ? range.first : 0;
    const std::size_t length = partial ? range.last - range.first + 1 : size;
    Fields fields{{"Accept-Ranges", "bytes"},
                  {"Cache-Control", "no-store"},
                  {"Content-Length", std::to_string(length)}};
    if (partial)
        fields.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) +
                                                 "/" + std::to_string(size));
    fields.emplace_back("Content-Type", "text/html; charset=utf-8");
    if (!send_all(request.socket, response_head(partial ? 206 : 200, fields), routes.send) || head_only) return;
    served->write_range(first, length,
                        [&](std::string_view piece) { return send_all(request.socket, piece, routes.send); });
}

// One piece of the stream: a chunk for HTTP/1.1, the bare text for HTTP/1.0.
bool send_stream_text(const ReadyRequest& request, const PreviewRoutes& routes, const std::string& text) {
    if (request.head.minor_version == 0) return send_all(request.socket, text, routes.send);
    char size[24];
    std::snprintf(size, sizeof(size), "%zx\r\n", text.size());
    return send_all(request.socket, size + text + "\r\n", routes.send);
}

// The stream starts with the latest build's event, then sends each newer one
// as it comes (a build finished while the stream was busy is skipped for the
// latest: only the current state matters), with heartbeats in between. With
// every place taken it is refused (503); the page's script asks again later.
void answer_events(const ReadyRequest& request, const PreviewRoutes& routes, bool head_only) {
    const auto origin = request.head.field("Origin");
    if (origin && !routes.hosts.allows_origin(*origin)) {
        send_all(request.socket, status_response(403, {}, head_only), routes.send);
        return;
    }
    const auto place = head_only ? nullptr : StreamPlace::take(routes.open_streams);
    if (!head_only && !place) {
        send_all(request.socket,
                 text_response(503, "Too many open live previews; this one tries again in a few seconds.\n",
                               {{"Cache-Control", "no-store"}, {"Retry-After", "5"}}),
                 routes.send);
        return;
    }
    Fields fields{{"Cache-Control", "no-store"}, {"Content-Type", "text/event-stream"}};
    if (request.head.minor_version > 0) fields.emplace_back("Transfer-Encoding", "chunked");
    fields.emplace_back("X-Accel-Buffering", "no");
    if (!send_all(request.socket, response_head(200, fields), routes.send) || head_only) return;

    const BuildEvent latest = routes.state.latest();
    std::uint64_t seen = latest.build;
    std::string text = format_stream_start();
    if (latest.build > 0) text += format_event(latest);
    while (send_stream_text(request, routes, text)) {
        const auto next =
            routes.state.wait_for_build_after(seen, std::chrono::steady_clock::now() + heartbeat_interval);
        if (routes.state.stopping()) {
            if (request.head.minor_version > 0) send_all(request.socket, "0\r\n\r\n", routes.send);
            return;
        }
        if (next) seen = next->build;
        text = next ? format_event(*next) : format_heartbeat();
    }
}

}  // namespace

void answer_request(ReadyRequest& request, const PreviewRoutes& routes) {
    const RequestHead& head = request.head;
    const auto host = head.field("Host");
    const bool head_only = head.method == "HEAD";
    std::string refusal;
    if (head.count("Host") != 1)
        refusal = status_response(400, {}, head_only);
    else if (!routes.hosts.allows_host(*host))
        refusal = text_response(403, "403 Forbidden: this preview does not answer to that host name\n", {}, head_only);
    else if (head.method != "GET" && !head_only)
        refusal = status_response(405, {{"Allow", "GET, HEAD"}});
    if (refusal.empty()) {
        const std::string_view target = head.target;
        const std::string_view path = target.substr(0, target.find('?'));
        if (path == "/")
            answer_page(request, routes, head_only);
        else if (path == "/events")
            answer_events(request, routes, head_only);
        else
            refusal = status_response(404, {}, head_only);
    }
    if (!refusal.empty()) send_all(request.socket, refusal, routes.send);
    request.socket.shutdown_sending();
    request.socket.close();
}

}  // namespace vellumo::cli::serve
