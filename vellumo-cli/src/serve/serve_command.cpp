#include "serve/serve_command.hpp"

#include <atomic>
#include <chrono>
#include <new>
#include <ostream>
#include <thread>

#include "build_plan.hpp"
#include "serve/file_watcher.hpp"
#include "serve/http/host_policy.hpp"
#include "serve/http_server.hpp"
#include "serve/live_state.hpp"
#include "serve/preview_build.hpp"
#include "serve/rebuild_loop.hpp"
#include "serve/stop_signals.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::cli {

namespace {

using namespace serve;

// Publishes a finished build; a failure's report also goes to `err`, as
// `build` would print it, and a success's warnings likewise. The files the
// build read are watched before the page is published: a writer who waits
// for the new page and then changes a file that the build read for the first
// time must find that change noticed.
std::vector<std::filesystem::path> publish(PreviewBuild build, FileWatcher& watcher, LiveState& state,
                                           std::ostream& err) {
    watcher.watch(build.watched);
    const std::string report = build.report();
    if (!report.empty()) err << report << std::flush;
    if (build.page)
        state.publish_page(std::move(*build.page), std::move(build.sections), std::move(build.warnings));
    else
        state.publish_report(report);
    return std::move(build.watched);
}

// A build that runs out of memory is a failed build like any other: its
// memory is given back as the exception unwinds, the report says so, and
// the files watched so far stay watched for the next one.
PreviewBuild build_or_report(const ServeCommand& command, const FileWatcher& watcher) {
    try {
        return build_preview(command);
    } catch (const std::bad_alloc&) {
        return PreviewBuild{fail(ErrorKind::limit, messages::cli::out_of_memory), {}, watcher.watched()};
    }
}

// A --host other than this machine's own address lets other machines in.
void warn_of_network_address(const std::string& host, std::ostream& err) {
    if (http::is_loopback_host(host)) return;
    err << messages::fill(messages::serve::network_address, host) << '\n' << std::flush;
}

}  // namespace

Result<void> run_serve(const ServeCommand& command, std::ostream& out, std::ostream& err) {
    // The input is resolved as `build` resolves it, with the same errors.
    if (auto inputs = resolve_build_inputs(preview_selection(command)); !inputs)
        return forward_error(std::move(inputs));

    const StopSignals signals;  // before any thread starts
    LiveState state;
    PreviewBuild first = build_preview(command);
    if (!first.page && first.input_unusable) {
        err << first.warnings;
        return forward_error(std::move(first.page));
    }
    FileWatcher watcher;
    publish(std::move(first), watcher, state, err);

    auto server = PreviewServer::bind(command.host, command.port, command.allowed_hosts, state);
    if (!server) return forward_error(std::move(server));
    warn_of_network_address(command.host, err);
    out << "Serving " << server_url(command.host, (*server)->port()) << std::endl;

    bool server_failed = false;
    std::atomic<bool> http_ended = false;
    std::thread http([&] {
        if (!(*server)->run() && !state.stopping()) {
            server_failed = true;
            StopSignals::raise_stop();
        }
        http_ended = true;
    });
    // A stop before the server runs would be lost; the signal waits meanwhile.
    while (!(*server)->running() && !http_ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    StoppableClock clock;
    RebuildLoop loop(clock, watcher, [&] { return publish(build_or_report(command, watcher), watcher, state, err); });
    std::thread rebuild([&] { loop.run(); });

    signals.wait();
    clock.request_stop();
    state.stop();
    (*server)->stop();
    rebuild.join();
    http.join();
    if (server_failed) return fail(ErrorKind::unclassified, messages::serve::server_stopped);
    return {};
}

}  // namespace vellumo::cli
