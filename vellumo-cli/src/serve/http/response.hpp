#pragma once

// The text of HTTP/1.1 response heads and of short plain-text answers. Every
// answer closes its connection: the preview has one page and one stream, and
// a connection is cheaper to open again than to keep waiting.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumo::cli::serve::http {

using Fields = std::vector<std::pair<std::string_view, std::string>>;

std::string_view reason_phrase(int status);

// "HTTP/1.1 STATUS REASON", the fields in order, "Connection: close" and the blank line.
std::string response_head(int status, const Fields& fields);

// A whole answer with a text/plain body; the body is left out for HEAD.
std::string text_response(int status, std::string_view body, Fields fields = {}, bool head_only = false);

// A refusal whose body is its status line ("404 Not Found\n").
std::string status_response(int status, Fields fields = {}, bool head_only = false);

}  // namespace vellumo::cli::serve::http
