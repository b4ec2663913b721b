// Latency of the live preview: from a write to the source until the server's
// event that brings the new text to a browser arrives (the changed section,
// or the whole page, which GET / is then checked to hold). Runs the real
// `vellumo-cli serve` on loopback.
//
//   vellumo-bench-serve [SOURCE_BYTES] [ROUNDS]    (defaults: 100000 and 20)
//
// Prints the minimum, median and maximum over the rounds, and the server's
// processor time during the rounds and in the 3 s after the last one (a
// just-edited server that only watches). The latency holds the polling
// interval (25 ms) and the quiet period (50 ms) by design; what is left is the
// build and the transfer. A measurement, not a test.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "serve_e2e_support.hpp"
#include "source_generator.hpp"

namespace fs = std::filesystem;
using vellumo::cli::testing::EventStream;
using vellumo::cli::testing::http_get;
using vellumo::cli::testing::ServeProcess;

namespace {

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The source with a marker paragraph in its first section.
std::string with_marker(const std::string& source, const std::string& marker) {
    std::string text = source;
    const std::size_t section = text.find("\n1. ");
    const std::size_t after_heading = text.find("\n\n", section + 1);
    text.insert(after_heading + 2, marker + "\n\n");
    return text;
}

// User and system processor time of process `pid` so far, in milliseconds.
double cpu_milliseconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));  // after "pid (name) "
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t bytes = argc > 1 ? std::stoul(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::stoi(argv[2]) : 20;

    std::random_device random;
    const fs::path dir = fs::temp_directory_path() / ("vellumo-bench-serve-" + std::to_string(random()));
    fs::create_directories(dir / "doc");
    const std::string source = vellumo::bench::generate_source(bytes, vellumo::bench::SourceFormat::text);
    write_file(dir / "doc" / "input.vlm", with_marker(source, "Marker paragraph start."));

    ServeProcess serve({"serve", "doc", "--port", "0"}, dir);
    const int port = serve.port();
    if (port == 0) {
        std::fprintf(stderr, "serve did not start: %s\n", serve.err().c_str());
        fs::remove_all(dir);
        return 1;
    }
    EventStream events(port);
    events.next();

    std::vector<double> latencies;
    const double cpu_before = cpu_milliseconds(serve.pid());
    for (int round = 0; round < rounds; ++round) {
        const std::string marker = "Marker paragraph " + std::to_string(1000 + round) + ".";
        const auto start = std::chrono::steady_clock::now();
        write_file(dir / "doc" / "input.vlm", with_marker(source, marker));
        bool seen = false;
        auto arrived = start;
        for (int i = 0; i < 20 && !seen; ++i) {
            const auto event = events.next();
            if (!event) break;
            arrived = std::chrono::steady_clock::now();
            // The one section that changed carries the text; after a whole
            // page, the page served holds it.
            if (event->event == "fragment") seen = event->data.find(marker) != std::string::npos;
            if (event->event == "page") seen = http_get(port, "/").body.find(marker) != std::string::npos;
        }
        if (!seen) {
            std::fprintf(stderr, "round %d: the change never showed\n", round);
            break;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(arrived - start).count());
    }
    const double cpu_rounds = cpu_milliseconds(serve.pid()) - cpu_before;
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double cpu_after = cpu_milliseconds(serve.pid()) - cpu_before - cpu_rounds;
    serve.stop(SIGINT);
    fs::remove_all(dir);
    if (latencies.empty()) return 1;

    std::sort(latencies.begin(), latencies.end());
    std::printf(
        "serve latency, write to event, %zu-byte source, %zu rounds: "
        "min %.1f ms, median %.1f ms, max %.1f ms\n",
        source.size(), latencies.size(), latencies.front(), latencies[latencies.size() / 2], latencies.back());
    std::printf("server processor time: %.0f ms during the rounds, %.0f ms in the 3 s after the last\n", cpu_rounds,
                cpu_after);
    return 0;
}
