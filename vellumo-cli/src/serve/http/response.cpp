/*
 * Builds answers as strings for the caller to send: response_head writes the status line and
 * fields, text_response adds length and type after the caller's fields, and status_response wraps
 * text_response with a body made from the status.
 */
#include "serve/http/response.hpp"

namespace vellumo::cli::serve::http {

std::string_view reason_phrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 206: return "Partial Content";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 416: return "Range Not Satisfiable";
        case 431: return "Request Header Fields Too Large";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return "Error";
    }
}

std::string response_head(int status, const Fields& fields) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " ";
    head += reason_phrase(status);
    head += "\r\n";
    for (const auto& [name, value] : fields) {
        head += name;
        head += ": ";
        head += value;
        head += "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    return head;
}

std::string text_response(int status, std::string_view body, Fields fields, bool head_only) {
    // The length is the body's even when head_only leaves the body out, so a HEAD answer reports
    // the size a GET would get.
    fields.emplace_back("Content-Length", std::to_string(body.size()));
    fields.emplace_back("Content-Type", "text/plain; charset=utf-8");
    std::string response = response_head(status, fields);
    if (!head_only) response += body;
    return response;
}

std::string status_response(int status, Fields fields, bool head_only) {
    // For 404 the body is "404 Not Found\n", 14 bytes; a status reason_phrase does not list gets
    // "Error".
    const std::string body = std::to_string(status) + " " + std::string(reason_phrase(status)) + "\n";
    return text_response(status, body, std::move(fields), head_only);
}

}  // namespace vellumo::cli::serve::http
