// The SIDECAR reader and the injector on any sidecar text, against the sample
// project's parsed tree, in strict and in lenient mode. The two modes must
// agree wherever strict mode succeeds, and the injector may only change the
// children of sections.

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "read_sidecar.hpp"
#include "support/check.hpp"
#include "support/sample_project.hpp"
#include "vellumo/ast/json_writer.hpp"
#include "vellumo/inject.hpp"
#include "vellumo/parser.hpp"

namespace {

using vellumo::fuzz::require;
namespace ast = vellumo::ast;

const ast::Document& base_tree() {
    static const ast::Document tree = [] {
        auto parsed = vellumo::parser::parse_document(std::string(vellumo::fuzz::sample_file("input.vlm")));
        require(parsed.has_value(), "the sample source parses");
        return *std::move(parsed);
    }();
    return tree;
}

// Messages quote sidecar texts as written, and those may hold line feeds, so
// only the start of the first warning and the end of the last are fixed.
void check_warnings(std::string_view warnings) {
    if (warnings.empty()) return;
    require(warnings.starts_with("WARN: "), "warnings start with WARN: ");
    require(warnings.ends_with('\n'), "every warning ends with a line feed");
}

void check_final_tree(const ast::Document& base, const ast::Document& final_tree) {
    require(final_tree.type == base.type && final_tree.title == base.title && final_tree.cover == base.cover &&
                final_tree.subtitle == base.subtitle && final_tree.description == base.description &&
                final_tree.metadata == base.metadata && final_tree.node_id == base.node_id,
            "the injector leaves the document's own fields alone");
    require(final_tree.children.size() == base.children.size(), "the injector adds no top-level nodes");
    require(nlohmann::json::accept(ast::to_json(final_tree)), "FINAL AST JSON is well-formed");
}

bool is_reader_error(const vellumo::Error& error) {
    return error.message == "failed to parse sidecar YAML" ||
           error.message == "failed to extract injections from sidecar YAML";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view sidecar(reinterpret_cast<const char*>(data), size);
    const ast::Document& base = base_tree();

    const auto read = vellumo::inject::read_sidecar(sidecar);
    if (!read) require(is_reader_error(read.error()), "reader errors use one of the two reader messages");

    std::ostringstream strict_warnings;
    const auto strict = vellumo::inject::inject_sidecar(base, sidecar, true, strict_warnings);
    require(strict_warnings.str().empty(), "strict mode writes no warnings");

    std::ostringstream lenient_warnings;
    const auto lenient = vellumo::inject::inject_sidecar(base, sidecar, false, lenient_warnings);
    check_warnings(lenient_warnings.str());

    if (!read) {
        require(!strict && strict.error() == read.error(), "strict mode returns the reader's error unchanged");
        require(!lenient && lenient.error() == read.error(), "lenient mode returns the reader's error unchanged");
        return 0;
    }
    if (!strict) require(!is_reader_error(strict.error()), "a readable sidecar fails only in its entries");
    if (!lenient) {
        require(!is_reader_error(lenient.error()), "a readable sidecar fails only in its entries");
        require(!strict, "whatever fails in lenient mode fails in strict mode");
        return 0;
    }
    check_final_tree(base, *lenient);
    if (strict) {
        check_final_tree(base, *strict);
        // Compared through their JSON text: a NaN hint never equals itself.
        require(ast::to_json(*strict) == ast::to_json(*lenient),
                "both modes build the same tree when strict mode succeeds");
        require(lenient_warnings.str().empty(), "no warnings when strict mode succeeds");
    }
    return 0;
}
