// Request heads read within limits: where a head ends, what it says, and the
// status that refuses one that is too large or not well formed.

#include <gtest/gtest.h>

#include <string>

#include "serve/http/request_head.hpp"

namespace vellumo::cli::serve::http {
namespace {

TEST(RequestHeadTest, FindsTheEndOfTheHead) {
    struct Case {
        std::string bytes;
        std::optional<std::size_t> length;
    };
    const Case cases[] = {
        {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", 27},
        {"GET / HTTP/1.1\r\nHost: a\r\n\r\nrest", 27},
        {"GET / HTTP/1.1\nHost: a\n\n", 24},
        {"GET / HTTP/1.1\r\nHost: a\r\n", std::nullopt},
        {"GET / HTTP/1.1\r\nHost: a\r\n\r", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(head_length(c.bytes), c.length) << c.bytes;
}

TEST(RequestHeadTest, ReadsRequestLineAndFields) {
    const HeadParse parsed =
        parse_request_head("GET /?reload=1 HTTP/1.0\r\nHost:  127.0.0.1:8000 \r\nrange: bytes=0-9\r\nX-Empty:\r\n\r\n");
    ASSERT_TRUE(parsed.head);
    const RequestHead& head = *parsed.head;
    EXPECT_EQ(head.method, "GET");
    EXPECT_EQ(head.target, "/?reload=1");
    EXPECT_EQ(head.minor_version, 0);
    EXPECT_EQ(head.field("HOST"), "127.0.0.1:8000");
    EXPECT_EQ(head.field("Range"), "bytes=0-9");
    EXPECT_EQ(head.field("x-empty"), "");
    EXPECT_FALSE(head.field("Origin"));
    EXPECT_EQ(head.count("host"), 1u);
}

TEST(RequestHeadTest, RefusesWhatIsNotAHead) {
    struct Case {
        std::string text;
        int refusal;
    };
    const Case cases[] = {
        {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", 0},
        {"HEAD / HTTP/1.1\n\n", 0},
        {"GET / HTTP/2.0\r\n\r\n", 505},
        {"GET / HTTP/1.2\r\n\r\n", 505},
        {"GET / HTTP/0.9\r\n\r\n", 505},
        {"GET / HTTP/1.10\r\n\r\n", 400},
        {"GET / http/1.1\r\n\r\n", 400},
        {"GET /\r\n\r\n", 400},
        {"GET  / HTTP/1.1\r\n\r\n", 400},
        {"GET / HTTP/1.1 \r\n\r\n", 400},
        {"G(T / HTTP/1.1\r\n\r\n", 400},
        {"\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nHost a\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nHost : a\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: a\r\n folded\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: a\rb\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: a\x01\r\n\r\n", 400},
        {std::string("GET / HTTP/1.1\r\nHost: a\0b\r\n\r\n", 29), 400},
        {"GET /\x7f HTTP/1.1\r\n\r\n", 400},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_request_head(c.text).refusal, c.refusal) << c.text;
}

TEST(RequestHeadTest, RefusesHeadsOverTheLimits) {
    const HeadLimits limits{200, 3};
    const std::string fields3 = "GET / HTTP/1.1\r\nA: 1\r\nB: 2\r\nC: 3\r\n\r\n";
    const std::string fields4 = "GET / HTTP/1.1\r\nA: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\n\r\n";
    EXPECT_EQ(parse_request_head(fields3, limits).refusal, 0);
    EXPECT_EQ(parse_request_head(fields4, limits).refusal, 431);
    const std::string long_field = "GET / HTTP/1.1\r\nA: " + std::string(200, 'x') + "\r\n\r\n";
    EXPECT_EQ(parse_request_head(long_field, limits).refusal, 431);
}

}  // namespace
}  // namespace vellumo::cli::serve::http
