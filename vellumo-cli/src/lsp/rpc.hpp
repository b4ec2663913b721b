#pragma once

// JSON-RPC 2.0 as the protocol uses it: requests (with an id), notifications
// (without), and the responses the server sends.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vellumo::cli::lsp {

namespace error_code {
inline constexpr int parse_error = -32700;
inline constexpr int invalid_request = -32600;
inline constexpr int method_not_found = -32601;
inline constexpr int invalid_params = -32602;
inline constexpr int internal_error = -32603;
inline constexpr int server_not_initialized = -32002;
inline constexpr int request_cancelled = -32800;
}  // namespace error_code

// One message from the client, taken apart.
struct Incoming {
    enum class Kind { request, notification, response };
    Kind kind = Kind::notification;
    nlohmann::json id;  // requests and responses
    std::string method;
    nlohmann::json params;  // an object, an array or null
};

// The message of a body, or the error response owed for it (a body that is
// not JSON: parse error; JSON that is no message: invalid request).
struct Parsed {
    std::optional<Incoming> message;
    std::optional<nlohmann::json> error_response;
};
[[nodiscard]] Parsed parse_incoming(std::string_view body);

[[nodiscard]] nlohmann::json response(const nlohmann::json& id, nlohmann::json result);
[[nodiscard]] nlohmann::json error_response(const nlohmann::json& id, int code, std::string_view message);
[[nodiscard]] nlohmann::json notification(std::string_view method, nlohmann::json params);
[[nodiscard]] nlohmann::json request(const nlohmann::json& id, std::string_view method, nlohmann::json params);

// The text of a message as sent: compact JSON, invalid UTF-8 replaced.
[[nodiscard]] std::string serialize(const nlohmann::json& message);

}  // namespace vellumo::cli::lsp
