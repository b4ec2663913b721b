#pragma once

#include <filesystem>
#include <string>

#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::cli {

// Writes the tree's JSON text to `path` in pieces as it is produced, so that
// the text (about three times the size of the source) is never held whole.
[[nodiscard]] Result<void> write_json_file(const std::filesystem::path& path, const ast::Document& document);

// A JSON output and the words that introduce its failures.
struct JsonTarget {
    std::filesystem::path path;
    std::string failure_context;  // messages::cli::write_base_json or the like, with the path as shown
};

// Writes one tree's JSON text to two files from a single pass over the tree
// (without a sidecar the FINAL AST is the BASE AST). `first` is put in place
// before `second`; when `first` fails, that is the result and `second` is
// left as it was.
[[nodiscard]] Result<void> write_json_files(const ast::Document& document, const JsonTarget& first,
                                            const JsonTarget& second);

}  // namespace vellumo::cli
