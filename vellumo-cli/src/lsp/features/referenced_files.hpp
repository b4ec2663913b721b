#pragma once

// The files a SIDECAR file refers to by path (templates, style sheets,
// images), found where the renderer looks for them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "build_pipeline.hpp"

namespace vellumo::cli::lsp::features {

// The existing file that `reference` names: where the build looked it up, else
// below the render root; none when there is no such regular file.
[[nodiscard]] std::optional<std::filesystem::path> referenced_file(const BuildInputs& inputs, const BuildResult& result,
                                                                   std::string_view reference);

// The files below the render root whose names end in one of `extensions`
// (lower case, with the dot), as references: relative, with "/" between
// names. Hidden directories are not looked into; at most `limit` files.
[[nodiscard]] std::vector<std::string> files_below_root(const BuildInputs& inputs,
                                                        const std::vector<std::string_view>& extensions,
                                                        std::size_t limit = 500);

}  // namespace vellumo::cli::lsp::features
