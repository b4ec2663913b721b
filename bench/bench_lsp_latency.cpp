// The editor server on a large source: the time from a one-character edit
// (didChange) to the diagnostics of the new text, and the process's memory
// over many edits. In process, with the server's own answers; the server
// waits a few milliseconds more for a pause in typing before publishing.
//   vellumo-bench-lsp [SOURCE_BYTES] [EDITS]     (default: 1 MB, 1000 edits)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lsp/document_uri.hpp"
#include "lsp/server.hpp"
#include "source_generator.hpp"

namespace {

namespace lsp = vellumo::cli::lsp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// The resident set in KiB, from /proc (0 where there is none).
long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

json message(const std::string& method, json params) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t source_bytes = argc > 1 ? std::stoul(argv[1]) : 1'000'000;
    const int edits = argc > 2 ? std::stoi(argv[2]) : 1000;
    const auto directory = std::filesystem::temp_directory_path() / "vellumo-bench-lsp";
    std::filesystem::create_directories(directory);
    const auto source_path = directory / "input.vlm";
    const std::string source = vellumo::bench::generate_source(source_bytes, vellumo::bench::SourceFormat::text);
    std::ofstream(source_path, std::ios::binary) << source;
    const std::string uri = lsp::uri_from_path(source_path);

    std::size_t published = 0;
    lsp::Server
        server([&](const json& sent) { published += sent.value("method", "") == "textDocument/publishDiagnostics"; },
               {});
    const auto send = [&](json m) { server.receive(lsp::parse_incoming(m.dump())); };
    send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}});
    send(message("initialized", json::object()));
    send(message("textDocument/didOpen",
                 {{"textDocument", {{"uri", uri}, {"languageId", "vellumo"}, {"version", 0}, {"text", source}}}}));
    server.publish_diagnostics();
    const long memory_before = resident_kib();

    // Each edit types a letter into, or deletes it from, the last line of the
    // first paragraph, and waits for its diagnostics.
    std::vector<double> milliseconds;
    const std::clock_t cpu_start = std::clock();
    for (int edit = 1; edit <= edits; ++edit) {
        const bool typing = edit % 2 == 1;
        const json range = {{"start", {{"line", 12}, {"character", 0}}},
                            {"end", {{"line", 12}, {"character", typing ? 0 : 1}}}};
        const auto start = Clock::now();
        send(message("textDocument/didChange",
                     {{"textDocument", {{"uri", uri}, {"version", edit}}},
                      {"contentChanges", json::array({{{"range", range}, {"text", typing ? "x" : ""}}})}}));
        server.publish_diagnostics();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (edit % (std::max(edits / 4, 1)) == 0)
            std::printf("resident memory after %d edits: %ld KiB\n", edit, resident_kib());
    }
    const double cpu_per_edit = 1000.0 * double(std::clock() - cpu_start) / CLOCKS_PER_SEC / edits;
    const long memory_after = resident_kib();
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("source %zu bytes, %d edits, %zu publications\n", source.size(), edits, published);
    std::printf("didChange to publishDiagnostics: median %.1f ms, 90th percentile %.1f ms, max %.1f ms\n",
                milliseconds[milliseconds.size() / 2], milliseconds[milliseconds.size() * 9 / 10], milliseconds.back());
    std::printf("CPU time per edit (mean): %.1f ms\n", cpu_per_edit);
    std::printf("resident memory: %ld KiB after opening, %ld KiB after the edits\n", memory_before, memory_after);
    std::filesystem::remove_all(directory);
    return 0;
}
