#pragma once

// The documents the editor has open, with the text it holds for each: opened,
// changed in whole or by ranges, closed.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vellumo::cli::lsp {

struct OpenDocument {
    std::string uri;
    std::filesystem::path path;
    std::int64_t version = 0;
    std::string text;
};

class OpenDocuments {
public:
    // didOpen's textDocument item; null for a URI that names no file.
    [[nodiscard]] const OpenDocument* open(const nlohmann::json& item);
    // didChange: the changes applied in order to the document's text; null
    // for a document that is not open.
    [[nodiscard]] const OpenDocument* change(const nlohmann::json& params);
    // didClose; gives the closed document's path.
    std::optional<std::filesystem::path> close(const std::string& uri);

    [[nodiscard]] const OpenDocument* find(const std::string& uri) const;
    [[nodiscard]] const OpenDocument* find_path(const std::filesystem::path& path) const;
    [[nodiscard]] const std::map<std::string, OpenDocument>& all() const { return documents_; }

private:
    std::map<std::string, OpenDocument> documents_;  // by URI
};

// Applies one TextDocumentContentChangeEvent: a range and its new text, or
// the whole text.
void apply_change(std::string& text, const nlohmann::json& change);

}  // namespace vellumo::cli::lsp
