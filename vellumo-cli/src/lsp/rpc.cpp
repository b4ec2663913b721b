#include "rpc.hpp"

namespace vellumo::cli::lsp {

using nlohmann::json;

namespace {

bool is_valid_id(const json& id) { return id.is_string() || id.is_number_integer(); }

Parsed invalid(std::string_view why, const json& id = nullptr) {
    return {std::nullopt, error_response(id, error_code::invalid_request, why)};
}

}  // namespace

Parsed parse_incoming(std::string_view body) {
    json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) return {std::nullopt, error_response(nullptr, error_code::parse_error, "parse error")};
    if (!message.is_object() || message.value("jsonrpc", json()) != "2.0") return invalid("not a JSON-RPC 2.0 message");

    Incoming incoming;
    const auto id = message.find("id");
    const auto method = message.find("method");
    if (id != message.end() && !is_valid_id(*id) && !id->is_null()) return invalid("bad id");
    if (method == message.end()) {
        if (id == message.end() || (!message.contains("result") && !message.contains("error")))
            return invalid("neither a request nor a response", id == message.end() ? json() : *id);
        incoming.kind = Incoming::Kind::response;
        incoming.id = *id;
        return {std::move(incoming), std::nullopt};
    }
    if (!method->is_string()) return invalid("method is not a string", id == message.end() ? json() : *id);
    incoming.method = method->get<std::string>();
    // Null params are taken as none, as clients send them.
    if (const auto params = message.find("params"); params != message.end() && !params->is_null()) {
        if (!params->is_object() && !params->is_array())
            return invalid("params are neither an object nor an array", id == message.end() ? json() : *id);
        incoming.params = std::move(*params);
    }
    if (id != message.end() && !id->is_null()) {
        incoming.kind = Incoming::Kind::request;
        incoming.id = *id;
    }
    return {std::move(incoming), std::nullopt};
}

json response(const json& id, json result) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}; }

json error_response(const json& id, int code, std::string_view message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

json notification(std::string_view method, json params) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

json request(const json& id, std::string_view method, json params) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

std::string serialize(const json& message) { return message.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace vellumo::cli::lsp
