// textDocument/codeAction: the quick fixes for the diagnostics the client
// names in the request's context.

#include <utility>

#include "lsp/document_uri.hpp"
#include "lsp/features.hpp"
#include "lsp/features/protocol_json.hpp"
#include "lsp/features/quick_fixes.hpp"

namespace vellumo::cli::lsp {

namespace features {

const check::Diagnostic* matching_diagnostic(const DocumentContext& document, const nlohmann::json& diagnostic,
                                             std::string_view code, const std::filesystem::path& file) {
    if (!diagnostic.contains("range")) return nullptr;
    const auto range = range_from_json(diagnostic["range"]);
    if (!range) return nullptr;
    for (const check::Diagnostic& known : document.project.diagnostics)
        if (known.code == code && known.file == file && document.lines.from_place(known.start) == range->start)
            return &known;
    return nullptr;
}

nlohmann::json quick_fix(std::string title, const std::string& uri, nlohmann::json edits,
                         const nlohmann::json* diagnostic) {
    nlohmann::json action = {{"title", std::move(title)},
                             {"kind", "quickfix"},
                             {"edit", {{"changes", {{uri, std::move(edits)}}}}}};
    if (diagnostic) {
        action["diagnostics"] = nlohmann::json::array({*diagnostic});
        action["isPreferred"] = true;
    }
    return action;
}

}  // namespace features

namespace {

using nlohmann::json;

// Whether the client asks for quick fixes, when it names the kinds it wants.
bool wants_quick_fixes(const json& context) {
    if (!context.contains("only") || !context["only"].is_array()) return true;
    for (const json& kind : context["only"]) {
        if (!kind.is_string()) continue;
        const std::string wanted = kind.get<std::string>();
        if (wanted == "quickfix" || std::string_view("quickfix").starts_with(wanted + ".")) return true;
    }
    return false;
}

}  // namespace

json code_actions(const DocumentContext& document, const json& params) {
    json actions = json::array();
    if (!params.is_object() || !params.contains("context") || !params["context"].is_object()) return actions;
    const json& context = params["context"];
    if (!wants_quick_fixes(context) || !context.contains("diagnostics") || !context["diagnostics"].is_array())
        return actions;
    std::string uri = uri_from_path(document.path);
    if (params.contains("textDocument") && params["textDocument"].is_object() &&
        params["textDocument"].contains("uri") && params["textDocument"]["uri"].is_string())
        uri = params["textDocument"]["uri"].get<std::string>();
    bool every_entry = true;  // offered once, with the first moved entry
    for (const json& diagnostic : context["diagnostics"]) {
        if (!diagnostic.is_object() || !diagnostic.contains("code") || !diagnostic["code"].is_string()) continue;
        const std::string code = diagnostic["code"].get<std::string>();
        std::vector<json> fixes;
        if (code == "link-not-a-domain" && document.role == DocumentRole::source)
            fixes = features::word_joiner_fixes(document, diagnostic, uri);
        else if (code == "pin-moved" && document.role == DocumentRole::sidecar)
            fixes = features::pin_move_fixes(document, diagnostic, uri, std::exchange(every_entry, false));
        for (json& fix : fixes) actions.push_back(std::move(fix));
    }
    return actions;
}

}  // namespace vellumo::cli::lsp
