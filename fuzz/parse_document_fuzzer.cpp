// The TEXT parser on any bytes. The command line only hands it valid UTF-8,
// but the parser promises a plain error for anything else, so every input is
// parsed. On success the tree must keep the shape every parse gives it and
// must serialise to JSON that a JSON reader accepts.

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "support/check.hpp"
#include "vellumo/ast/json_writer.hpp"
#include "vellumo/internal/text.hpp"
#include "vellumo/parser.hpp"

namespace {

using vellumo::fuzz::require;

void check_error(const vellumo::Error& error) {
    require(!error.message.empty(), "an error has a message");
    require(error.causes.empty(), "parser errors carry no causes");
}

void check_document(const vellumo::ast::Document& doc) {
    require(doc.type == "document" && doc.node_id == "doc", "root type and id");
    require(doc.cover.has_value(), "a parsed document always has a cover");
    const auto& cover = *doc.cover;
    require(cover.type == "cover" && cover.title == doc.title, "cover repeats the title");
    require(cover.subtitle == doc.subtitle.value_or(""), "cover repeats the subtitle");
    require(cover.description == doc.description.value_or(""), "cover repeats the description");
    require(cover.metadata == doc.metadata, "cover repeats the metadata");
    require(doc.metadata.contains("Author") && doc.metadata.contains("Version"), "mandatory metadata present");
    require(!doc.children.empty(), "a valid source has at least one section");
    for (const auto& child : doc.children) require(child.is<vellumo::ast::SectionNode>(), "top level holds sections");

    const std::string json = vellumo::ast::to_json(doc);
    require(vellumo::text::is_valid_utf8(json), "AST JSON is UTF-8");
    require(nlohmann::json::accept(json), "AST JSON is well-formed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    const auto result = vellumo::parser::parse_document(std::string(source));
    if (!result) {
        check_error(result.error());
        return 0;
    }
    require(vellumo::text::is_valid_utf8(source), "only UTF-8 sources parse");
    check_document(*result);
    return 0;
}
