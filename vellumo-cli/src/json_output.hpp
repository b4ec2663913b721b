#pragma once

#include <filesystem>

#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::cli {

// Writes the tree's JSON text to `path` in pieces as it is produced, so that
// the text (about three times the size of the source) is never held whole.
[[nodiscard]] Result<void> write_json_file(const std::filesystem::path& path, const ast::Document& document);

}  // namespace vellumo::cli
