#include "server.hpp"

#include "document_uri.hpp"
#include "features.hpp"
#include "version.hpp"

namespace vellumo::cli::lsp {

using nlohmann::json;

namespace {

// What the server implements, and nothing else.
json server_capabilities() {
    return {{"positionEncoding", "utf-16"},
            {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
            {"documentSymbolProvider", true},
            {"foldingRangeProvider", true},
            {"definitionProvider", true},
            {"hoverProvider", true},
            {"completionProvider", {{"triggerCharacters", {":", " ", "\"", "/"}}}},
            {"documentFormattingProvider", true},
            {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}}};
}

TextPosition position_param(const json& params) {
    const json& position = params.at("position");
    return {position.at("line").get<std::size_t>(), position.at("character").get<std::size_t>()};
}

std::string id_key(const json& id) { return id.dump(); }

}  // namespace

void Server::receive(std::vector<Parsed> batch) {
    for (const Parsed& parsed : batch) {
        if (parsed.message && parsed.message->method == "$/cancelRequest" && parsed.message->params.is_object()) {
            if (const auto id = parsed.message->params.find("id"); id != parsed.message->params.end())
                cancelled_.insert(id_key(*id));
        }
    }
    for (Parsed& parsed : batch) receive(std::move(parsed));
    cancelled_.clear();
}

void Server::receive(Parsed message) {
    if (exit_status_) return;
    if (message.error_response) {
        send_(*message.error_response);
        return;
    }
    try {
        dispatch(*message.message);
    } catch (const json::exception&) {
        // A request whose params lack a field or hold one of the wrong type.
        if (message.message->kind == Incoming::Kind::request)
            send_(error_response(message.message->id, error_code::invalid_params, "invalid params"));
    }
}

void Server::dispatch(const Incoming& message) {
    switch (message.kind) {
        case Incoming::Kind::request: on_request(message); break;
        case Incoming::Kind::notification: on_notification(message); break;
        case Incoming::Kind::response: break;  // to the server's own requests: nothing waits for them
    }
}

void Server::on_request(const Incoming& request) {
    if (cancelled_.contains(id_key(request.id))) {
        send_(error_response(request.id, error_code::request_cancelled, "request cancelled"));
        return;
    }
    if (request.method == "initialize") {
        if (initialize_answered_) {
            send_(error_response(request.id, error_code::invalid_request, "already initialized"));
            return;
        }
        initialize_answered_ = true;
        send_(response(request.id, initialize_result(request.params)));
        return;
    }
    if (!initialize_answered_) {
        send_(error_response(request.id, error_code::server_not_initialized, "server not initialized"));
        return;
    }
    if (shut_down_) {
        send_(error_response(request.id, error_code::invalid_request, "server shut down"));
        return;
    }
    if (request.method == "shutdown") {
        shut_down_ = true;
        send_(response(request.id, nullptr));
        return;
    }
    if (auto result = answer(request.method, request.params)) {
        send_(response(request.id, std::move(*result)));
        return;
    }
    send_(error_response(request.id, error_code::method_not_found, "method not found: " + request.method));
}

void Server::on_notification(const Incoming& notification) {
    if (notification.method == "exit") {
        exit_status_ = shut_down_ ? 0 : 1;
        return;
    }
    if (!initialize_answered_ || shut_down_) return;
    if (notification.method == "initialized")
        on_initialized();
    else
        on_document_notification(notification.method, notification.params);
}

json Server::initialize_result(const json& params) {
    const json capabilities = params.is_object() ? params.value("capabilities", json::object()) : json::object();
    const json watched = capabilities.value("workspace", json::object()).value("didChangeWatchedFiles", json::object());
    watches_files_ = watched.is_object() && watched.value("dynamicRegistration", false);
    return {{"capabilities", server_capabilities()},
            {"serverInfo", {{"name", "vellumo-cli"}, {"version", program_version}}}};
}

// The client watches every file of the projects, so that a template, a
// style sheet, an image or the lock of pins changed on disk checks anew.
void Server::on_initialized() {
    initialized_ = true;
    if (!watches_files_) return;
    const json watcher = {{"globPattern", "**/*"}, {"kind", 7}};
    const json registration = {{"id", "vellumo-watched-files"},
                               {"method", "workspace/didChangeWatchedFiles"},
                               {"registerOptions", {{"watchers", json::array({watcher})}}}};
    send_(request("vellumo-register-watchers", "client/registerCapability",
                  {{"registrations", json::array({registration})}}));
}

void Server::on_document_notification(const std::string& method, const json& params) {
    if (method == "textDocument/didOpen") {
        if (const OpenDocument* document = documents_.open(params.at("textDocument"))) {
            if (workspace_.project_of(document->path)) workspace_.mark_stale(document->path);
        }
    } else if (method == "textDocument/didChange") {
        if (const OpenDocument* document = documents_.change(params)) workspace_.mark_stale(document->path);
    } else if (method == "textDocument/didSave") {
        if (const auto path = path_from_uri(params.at("textDocument").at("uri").get<std::string>()))
            workspace_.mark_stale(*path);
    } else if (method == "textDocument/didClose") {
        if (const auto path = documents_.close(params.at("textDocument").at("uri").get<std::string>())) {
            send_all(workspace_.drop_unused(documents_));
            workspace_.mark_stale(*path);
        }
    } else if (method == "workspace/didChangeWatchedFiles") {
        for (const json& change : params.at("changes")) {
            if (const auto path = path_from_uri(change.at("uri").get<std::string>())) workspace_.mark_stale(*path);
        }
    }
}

std::optional<json> Server::answer(const std::string& method, const json& params) {
    static const std::set<std::string> document_requests = {"textDocument/documentSymbol", "textDocument/foldingRange",
                                                            "textDocument/definition",     "textDocument/hover",
                                                            "textDocument/completion",     "textDocument/formatting",
                                                            "textDocument/codeAction"};
    if (!document_requests.contains(method)) return std::nullopt;

    const OpenDocument* document = documents_.find(params.at("textDocument").at("uri").get<std::string>());
    Project* project = document ? workspace_.project_of(document->path) : nullptr;
    if (!project) return method == "textDocument/definition" || method == "textDocument/hover" ? json() : json::array();
    // Answers come from the texts the editor holds now.
    send_all(workspace_.refresh(documents_));

    const BuildInputs& inputs = project->inputs;
    DocumentRole role = DocumentRole::other;
    if (same_file(document->path, inputs.input_file))
        role = DocumentRole::source;
    else if (inputs.sidecar_file && same_file(document->path, *inputs.sidecar_file))
        role = DocumentRole::sidecar;
    const TextLines lines(document->text);
    const DocumentContext context{inputs, *project->checked, document->path, role, document->text, lines};

    if (method == "textDocument/documentSymbol") return document_symbols(context);
    if (method == "textDocument/foldingRange") return folding_ranges(context);
    if (method == "textDocument/definition") return definition(context, position_param(params));
    if (method == "textDocument/hover") return hover(context, position_param(params));
    if (method == "textDocument/completion") return completion(context, position_param(params));
    if (method == "textDocument/formatting") return formatting(context);
    return code_actions(context, params);
}

void Server::publish_diagnostics() { send_all(workspace_.refresh(documents_)); }

void Server::send_all(const std::vector<json>& messages) {
    for (const json& message : messages) send_(message);
}

}  // namespace vellumo::cli::lsp
