// `vellumo-cli serve` against hostile clients on loopback: Range requests
// that ask for too much, names the preview does not answer to, connections
// that hold on without finishing their request, and a rebuild that runs out
// of memory. Every count and wait is bounded.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "serve_e2e_support.hpp"
#include "vellumo/test_support/sanitizers.hpp"
#include "vellumo/test_support/temp_dir.hpp"

namespace vellumo::cli::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::read_file;
using test_support::write_file;

std::string get(const std::string& target, const std::string& fields = "Host: 127.0.0.1\r\n") {
    return "GET " + target + " HTTP/1.1\r\n" + fields + "Connection: close\r\n\r\n";
}

// Closes a set of client connections when the test ends, however it ends.
struct Connections {
    std::vector<int> fds;
    ~Connections() {
        for (const int fd : fds) ::close(fd);
    }
    // Whether the server has closed or answered none of them yet.
    bool all_held() const {
        for (const int fd : fds) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) != 0) return false;
        }
        return true;
    }
    // Waits (bounded) until the server has closed every one; reads and drops what it sends.
    bool all_closed_within(
        std::chrono::seconds wait, const std::function<void()>& meanwhile = [] {}) const {
        std::vector<bool> closed(fds.size(), false);
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline) {
            bool all = true;
            for (std::size_t i = 0; i < fds.size(); ++i) {
                char buffer[4096];
                pollfd p{fds[i], POLLIN, 0};
                while (!closed[i] && ::poll(&p, 1, 0) > 0) {
                    if (::recv(fds[i], buffer, sizeof(buffer), 0) <= 0) closed[i] = true;
                }
                all = all && closed[i];
            }
            if (all) return true;
            meanwhile();
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
};

// CPU time (user and system, in clock ticks) the process has used.
long cpu_ticks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// GET / and how long its answer took. The page is answered at once on
// loopback; the bound is generous, and the hostile connections it is asked
// beside held it up for many seconds.
constexpr auto answered_soon = 3s;
// The page as a browser gets it, and how long that took from the first try:
// a "busy" answer (503) while the server is still turning a burst of other
// requests away is asked again, as its Retry-After invites, until the time
// allowed is up.
std::pair<HttpAnswer, std::chrono::steady_clock::duration> timed_page(int port) {
    const auto start = std::chrono::steady_clock::now();
    HttpAnswer answer = http_get(port, "/");
    while (answer.status == 503 && std::chrono::steady_clock::now() - start < answered_soon) {
        std::this_thread::sleep_for(50ms);
        answer = http_get(port, "/");
    }
    return {std::move(answer), std::chrono::steady_clock::now() - start};
}

class ServeHostileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServeProcess init({"init", "demo"}, dir_);
        ASSERT_EQ(init.wait_for_exit(), 0);
    }
    std::unique_ptr<ServeProcess> start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"serve", "demo", "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto serve = std::make_unique<ServeProcess>(args, dir_);
        port_ = serve->port();
        return serve;
    }
    const test_support::TempDir temp_{"serve-hostile"};
    const fs::path dir_ = temp_.path();
    int port_ = 0;
};

TEST_F(ServeHostileTest, RangesAreClampedRefusedOrAnsweredWhole) {
    auto serve = start();
    ASSERT_NE(port_, 0);
    const std::string page = http_get(port_, "/").body;
    const std::string size = std::to_string(page.size());
    ASSERT_GT(page.size(), 1000u);

    const RawAnswer huge = ask(port_, get("/", "Host: 127.0.0.1\r\nRange: bytes=0-99999999\r\n"));
    EXPECT_EQ(huge.status, 206);
    EXPECT_EQ(huge.field("Content-Range"), "bytes 0-" + std::to_string(page.size() - 1) + "/" + size);
    EXPECT_EQ(huge.field("Content-Length"), size);
    EXPECT_TRUE(huge.closed);
    EXPECT_EQ(huge.body, page);

    const RawAnswer some = ask(port_, get("/", "Host: 127.0.0.1\r\nRange: bytes=10-19\r\n"));
    EXPECT_EQ(some.status, 206);
    EXPECT_EQ(some.field("Content-Range"), "bytes 10-19/" + size);
    EXPECT_EQ(some.body, page.substr(10, 10));

    const RawAnswer past = ask(port_, get("/", "Host: 127.0.0.1\r\nRange: bytes=" + size + "-\r\n"));
    EXPECT_EQ(past.status, 416);
    EXPECT_EQ(past.field("Content-Range"), "bytes */" + size);

    std::string copies = "bytes=0-99";
    for (int i = 0; i < 999; ++i) copies += ",0-99";
    const RawAnswer many = ask(port_, get("/", "Host: 127.0.0.1\r\nRange: " + copies + "\r\n"));
    EXPECT_EQ(many.status, 200);
    EXPECT_EQ(many.body, page);

    // A client that leaves after the head of a large range leaves no work behind.
    for (int i = 0; i < 4; ++i) {
        const int fd = connect_loopback(port_);
        ASSERT_GE(fd, 0);
        send_all(fd, get("/", "Host: 127.0.0.1\r\nRange: bytes=0-99999999\r\n"));
        char buffer[256];
        ::recv(fd, buffer, sizeof(buffer), 0);
        ::close(fd);
    }
    std::this_thread::sleep_for(300ms);
    const long before = cpu_ticks(serve->pid());
    std::this_thread::sleep_for(1s);
    EXPECT_LT(cpu_ticks(serve->pid()) - before, sysconf(_SC_CLK_TCK) / 2);
    EXPECT_EQ(http_get(port_, "/").status, 200);
    EXPECT_EQ(serve->stop(SIGINT), 0);
}

TEST_F(ServeHostileTest, OnlyAddressesLocalhostAndAllowedNamesAreAnswered) {
    auto serve = start({"--allow-host", "preview.lan", "--allow-host", "Other.Example"});
    ASSERT_NE(port_, 0);
    const std::string port = std::to_string(port_);
    struct Case {
        std::string fields;
        int status;
    };
    const Case cases[] = {
        {"Host: 127.0.0.1:" + port + "\r\n", 200},
        {"Host: localhost:" + port + "\r\n", 200},
        {"Host: [::1]:" + port + "\r\n", 200},
        {"Host: preview.lan:" + port + "\r\n", 200},
        {"Host: other.example\r\n", 200},
        {"Host: attacker.rebind.example\r\n", 403},
        {"Host: attacker.rebind.example:" + port + "\r\n", 403},
        {"Host: preview.lan.attacker.example\r\n", 403},
        {"", 400},
        {"Host: 127.0.0.1\r\nHost: attacker.rebind.example\r\n", 400},
    };
    for (const Case& c : cases) {
        const RawAnswer answer = ask(port_, get("/", c.fields));
        EXPECT_EQ(answer.status, c.status) << c.fields;
        if (c.status == 403) {
            EXPECT_EQ(answer.field("Content-Type"), "text/plain; charset=utf-8");
            EXPECT_EQ(answer.body, "403 Forbidden: this preview does not answer to that host name\n");
        }
        EXPECT_EQ(ask(port_, get("/events", c.fields), 1s).status, c.status) << "events: " << c.fields;
    }
    // An event stream for a page of another origin is refused; the preview's own gets it.
    const RawAnswer foreign =
        ask(port_, get("/events", "Host: 127.0.0.1\r\nOrigin: http://attacker.rebind.example:" + port + "\r\n"), 1s);
    EXPECT_EQ(foreign.status, 403);
    EXPECT_EQ(ask(port_, get("/events", "Host: 127.0.0.1\r\nOrigin: null\r\n"), 1s).status, 403);
    const RawAnswer own =
        ask(port_, get("/events", "Host: 127.0.0.1\r\nOrigin: http://127.0.0.1:" + port + "\r\n"), 1s);
    EXPECT_EQ(own.status, 200);
    EXPECT_NE(own.body.find("event: page"), std::string::npos);
    EXPECT_EQ(serve->stop(SIGINT), 0);
    EXPECT_EQ(serve->err(), "");
}

TEST_F(ServeHostileTest, ANetworkAddressIsWarnedAbout) {
    ServeProcess serve({"serve", "demo", "--port", "0", "--host", "0.0.0.0"}, dir_);
    const auto line = serve.first_line();
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->starts_with("Serving http://0.0.0.0:")) << *line;
    EXPECT_EQ(serve.stop(SIGINT), 0);
    EXPECT_EQ(serve.err(),
              "WARN: --host 0.0.0.0 is not a loopback address: the preview is reachable from the network\n");

    ServeProcess bad({"serve", "demo", "--allow-host", "a:b"}, dir_);
    EXPECT_EQ(bad.wait_for_exit(), 2);
}

TEST_F(ServeHostileTest, SlowHeadersDoNotKeepThePageFromBeingAnswered) {
    auto serve = start();
    ASSERT_NE(port_, 0);
    Connections slow;
    for (int i = 0; i < 20; ++i) {
        slow.fds.push_back(connect_loopback(port_));
        ASSERT_GE(slow.fds.back(), 0);
        send_all(slow.fds.back(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    const auto trickle = [&] {
        for (const int fd : slow.fds) send_all(fd, "X-Slow: still typing\r\n");
    };
    for (int round = 0; round < 2; ++round) {
        std::this_thread::sleep_for(500ms);
        trickle();
    }
    const auto [page, took] = timed_page(port_);
    EXPECT_EQ(page.status, 200);
    EXPECT_LT(took, answered_soon);
    EXPECT_TRUE(slow.all_held()) << "the page was answered only after the slow connections were let go";
    // A head has a few seconds from its first byte, however it trickles.
    const auto trickle_now_and_then = [&, last = std::chrono::steady_clock::now()]() mutable {
        if (std::chrono::steady_clock::now() - last < 500ms) return;
        last = std::chrono::steady_clock::now();
        trickle();
    };
    EXPECT_TRUE(slow.all_closed_within(20s, trickle_now_and_then));
    EXPECT_EQ(serve->stop(SIGINT), 0);
}

TEST_F(ServeHostileTest, IdleConnectionsDoNotKeepThePageFromBeingAnswered) {
    auto serve = start();
    ASSERT_NE(port_, 0);
    Connections idle;
    for (int i = 0; i < 200; ++i) {
        idle.fds.push_back(connect_loopback(port_));
        ASSERT_GE(idle.fds.back(), 0);
    }
    std::this_thread::sleep_for(200ms);
    for (int i = 0; i < 3; ++i) {
        const auto [page, took] = timed_page(port_);
        EXPECT_EQ(page.status, 200) << i;
        EXPECT_LT(took, answered_soon) << i;
    }
    // Connections that never send anything are closed after a while.
    EXPECT_TRUE(idle.all_closed_within(30s));
    EXPECT_EQ(serve->stop(SIGINT), 0);
}

TEST_F(ServeHostileTest, ManyEventStreamRequestsDoNotKeepThePageFromBeingAnswered) {
    auto serve = start();
    ASSERT_NE(port_, 0);
    Connections streams;
    for (int i = 0; i < 200; ++i) {
        streams.fds.push_back(connect_loopback(port_));
        ASSERT_GE(streams.fds.back(), 0);
        // Kept alive, as a browser's are.
        send_all(streams.fds.back(), "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    std::this_thread::sleep_for(200ms);
    for (int i = 0; i < 3; ++i) {
        const auto [page, took] = timed_page(port_);
        EXPECT_EQ(page.status, 200) << i;
        EXPECT_LT(took, answered_soon) << i;
        EXPECT_NE(page.body.find("</html>"), std::string::npos) << i;
    }
    EXPECT_EQ(serve->stop(SIGINT), 0);
}

#ifndef VELLUMO_UNDER_ASAN
// The rebuild gets too little memory for a large source: the build fails
// with "out of memory" on standard error and in the event stream, the server
// stays up, and the next good build is served.
TEST_F(ServeHostileTest, ARebuildOutOfMemoryIsAFailedBuild) {
    auto serve = start();
    ASSERT_NE(port_, 0);
    EventStream events(port_);
    ASSERT_TRUE(events.next());

    // Room for the server as it runs now and a little more, not for the build of 24 MB.
    std::ifstream status("/proc/" + std::to_string(serve->pid()) + "/status");
    std::string line;
    long size_kib = 0;
    while (std::getline(status, line))
        if (line.starts_with("VmSize:")) size_kib = std::stol(line.substr(7));
    ASSERT_GT(size_kib, 0);
    const rlim_t limit = static_cast<rlim_t>(size_kib + 32 * 1024) * 1024;
    const rlimit address_space{limit, limit};
    ASSERT_EQ(::prlimit(serve->pid(), RLIMIT_AS, &address_space, nullptr), 0);

    const fs::path source = dir_ / "demo" / "input.vlm";
    const std::string original = read_file(source);
    std::string big = original + "\n";
    const std::string paragraph = "A short paragraph that becomes one node of the tree.\n\n";
    while (big.size() < 24 * 1024 * 1024) big += paragraph;
    write_file(source, big);
    std::optional<SseEvent> report;
    for (int i = 0; i < 10 && !report; ++i) {
        auto event = events.next();
        ASSERT_TRUE(event) << serve->err();
        if (event->event == "report") report = event;
    }
    ASSERT_TRUE(report);
    EXPECT_EQ(report->data, "Error: out of memory\n");
    EXPECT_NE(serve->err().find("Error: out of memory\n"), std::string::npos);

    std::string edited = original;
    edited.replace(edited.find("SIDECAR Capability"), 7, "Recover");
    write_file(source, edited);
    std::optional<SseEvent> page;
    for (int i = 0; i < 10 && !page; ++i) {
        auto event = events.next();
        ASSERT_TRUE(event) << serve->err();
        if (event->event == "page" || event->event == "fragment") page = event;
    }
    ASSERT_TRUE(page);
    EXPECT_NE(http_get(port_, "/").body.find("Recover Capability"), std::string::npos);
    EXPECT_EQ(serve->stop(SIGINT), 0);
}
#endif

}  // namespace
}  // namespace vellumo::cli::testing
