#include "open_documents.hpp"

#include "document_uri.hpp"
#include "text_lines.hpp"

namespace vellumo::cli::lsp {

using nlohmann::json;

namespace {

TextPosition position_from(const json& position) {
    return {position.at("line").get<std::size_t>(), position.at("character").get<std::size_t>()};
}

}  // namespace

void apply_change(std::string& text, const json& change) {
    const auto range = change.find("range");
    std::string replacement = change.at("text").get<std::string>();
    if (range == change.end() || range->is_null()) {
        text = std::move(replacement);
        return;
    }
    const TextLines lines(text);
    std::size_t begin = lines.offset_of(position_from(range->at("start")));
    std::size_t end = lines.offset_of(position_from(range->at("end")));
    if (end < begin) std::swap(begin, end);
    text.replace(begin, end - begin, replacement);
}

const OpenDocument* OpenDocuments::open(const json& item) {
    std::string uri = item.at("uri").get<std::string>();
    auto path = path_from_uri(uri);
    if (!path) return nullptr;
    OpenDocument document{uri, std::move(*path), item.value("version", std::int64_t{0}),
                          item.at("text").get<std::string>()};
    auto [place, inserted] = documents_.insert_or_assign(std::move(uri), std::move(document));
    (void)inserted;
    return &place->second;
}

const OpenDocument* OpenDocuments::change(const json& params) {
    const json& identifier = params.at("textDocument");
    const auto found = documents_.find(identifier.at("uri").get<std::string>());
    if (found == documents_.end()) return nullptr;
    OpenDocument& document = found->second;
    for (const json& change : params.at("contentChanges")) apply_change(document.text, change);
    if (const auto version = identifier.find("version"); version != identifier.end() && version->is_number_integer())
        document.version = version->get<std::int64_t>();
    return &document;
}

std::optional<std::filesystem::path> OpenDocuments::close(const std::string& uri) {
    const auto found = documents_.find(uri);
    if (found == documents_.end()) return std::nullopt;
    std::filesystem::path path = std::move(found->second.path);
    documents_.erase(found);
    return path;
}

const OpenDocument* OpenDocuments::find(const std::string& uri) const {
    const auto found = documents_.find(uri);
    return found == documents_.end() ? nullptr : &found->second;
}

const OpenDocument* OpenDocuments::find_path(const std::filesystem::path& path) const {
    const std::filesystem::path wanted = path.lexically_normal();
    for (const auto& [uri, document] : documents_) {
        if (document.path.lexically_normal() == wanted) return &document;
    }
    return nullptr;
}

}  // namespace vellumo::cli::lsp
