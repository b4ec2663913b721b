#pragma once

// The head of an HTTP/1.x request (request line and header fields), read
// within limits: a head that is too long, has too many fields or is not
// well formed is refused with a status rather than half understood.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumo::cli::serve::http {

struct HeadLimits {
    std::size_t max_bytes = std::size_t{16} * 1024;  // request line and fields, with their line ends
    std::size_t max_fields = 100;
};

struct RequestHead {
    std::string method;
    std::string target;
    int minor_version = 1;                                    // HTTP/1.0 or HTTP/1.1
    std::vector<std::pair<std::string, std::string>> fields;  // names as sent, values trimmed

    // The value of the first field named `name` (in any letter case).
    [[nodiscard]] std::optional<std::string_view> field(std::string_view name) const;
    [[nodiscard]] std::size_t count(std::string_view name) const;
};

// Where the head in `bytes` ends (just after its blank line), once it has.
std::optional<std::size_t> head_length(std::string_view bytes);

struct HeadParse {
    std::optional<RequestHead> head;
    int refusal = 0;  // the status to answer when there is no head: 400, 431 or 505
};

// Parses a complete head (as head_length measured it).
HeadParse parse_request_head(std::string_view text, const HeadLimits& limits = {});

// Whether two names are equal in any letter case (ASCII).
bool same_name(std::string_view a, std::string_view b);

}  // namespace vellumo::cli::serve::http
