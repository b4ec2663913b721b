// link-not-a-domain: a dotted word that the renderer links although it names
// no domain ("sources.list"). The Guide's fix: an invisible WORD JOINER
// (U+2060) directly after the dot, as the diagnostic's hint shows it.

#include "lsp/features/protocol_json.hpp"
#include "lsp/features/quick_fixes.hpp"

namespace vellumo::cli::lsp::features {

namespace {

constexpr std::string_view word_joiner = "\u2060";

// The linked word the message quotes first: "\"sources.list\" becomes a link ...".
std::string_view quoted_word(std::string_view message) {
    const std::size_t open = message.find('"');
    if (open == std::string_view::npos) return {};
    const std::size_t close = message.find('"', open + 1);
    if (close == std::string_view::npos) return {};
    return message.substr(open + 1, close - open - 1);
}

}  // namespace

std::vector<nlohmann::json> word_joiner_fixes(const DocumentContext& document, const nlohmann::json& diagnostic,
                                              const std::string& uri) {
    const check::Diagnostic* known =
        matching_diagnostic(document, diagnostic, "link-not-a-domain", document.inputs.input_file);
    if (!known) return {};
    const std::string_view word = quoted_word(known->message);
    const std::size_t dot = word.find('.');
    if (dot == std::string_view::npos) return {};
    // The word as the source writes it, up to and with its first dot.
    const std::size_t start = document.lines.offset_of(document.lines.from_place(known->start));
    if (!document.text.substr(start).starts_with(word.substr(0, dot + 1))) return {};
    const TextPosition after_dot = document.lines.position_of(start + dot + 1);
    nlohmann::json edits = nlohmann::json::array({text_edit_json({after_dot, after_dot}, word_joiner)});
    return {quick_fix("Write a WORD JOINER after the dot of \"" + std::string(word) + "\"", uri, std::move(edits),
                      &diagnostic)};
}

}  // namespace vellumo::cli::lsp::features
