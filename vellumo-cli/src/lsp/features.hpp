#pragma once

// The server's answers about one open document, each a pure function of the
// project as last checked and the document's current text, giving the
// protocol's JSON result.

#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

#include "project_check.hpp"
#include "text_lines.hpp"

namespace vellumo::cli::lsp {

enum class DocumentRole { source, sidecar, other };

// One document of a checked project as the editor holds it. The project was
// built from the editor's texts, so `text` is the text its trees were made of
// (for the source: `project.result.source`; for the SIDECAR file:
// `project.result.sidecar_text`).
struct DocumentContext {
    const BuildInputs& inputs;
    const CheckedProject& project;
    std::filesystem::path path;
    DocumentRole role = DocumentRole::other;
    std::string_view text;
    const TextLines& lines;
};

// textDocument/documentSymbol: DocumentSymbol[] (the section tree of a source;
// a SIDECAR file's entries).
[[nodiscard]] nlohmann::json document_symbols(const DocumentContext& document);
// textDocument/foldingRange: FoldingRange[] (a source's sections).
[[nodiscard]] nlohmann::json folding_ranges(const DocumentContext& document);
// textDocument/definition: Location or null.
[[nodiscard]] nlohmann::json definition(const DocumentContext& document, TextPosition position);
// textDocument/hover: Hover or null.
[[nodiscard]] nlohmann::json hover(const DocumentContext& document, TextPosition position);
// textDocument/completion: CompletionItem[] (a SIDECAR file only; else []).
[[nodiscard]] nlohmann::json completion(const DocumentContext& document, TextPosition position);
// textDocument/formatting: TextEdit[] (a source only; else []).
[[nodiscard]] nlohmann::json formatting(const DocumentContext& document);
// textDocument/codeAction: (Command | CodeAction)[]; `params` is the request's params.
[[nodiscard]] nlohmann::json code_actions(const DocumentContext& document, const nlohmann::json& params);

}  // namespace vellumo::cli::lsp
