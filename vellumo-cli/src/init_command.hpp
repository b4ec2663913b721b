#pragma once

#include <filesystem>

#include "command_line.hpp"
#include "embedded_sample.hpp"
#include "vellumo/error.hpp"

namespace vellumo::cli {

// `init`: checks the target directory, then writes the stored sample project
// (or, with --minimal, the minimal project) into it.
[[nodiscard]] Result<void> run_init(const InitCommand& command);

// Writes a stored directory tree below `destination`, creating directories as
// needed. Existing files are overwritten only with `force`; nothing is deleted.
// The first failure ends the walk and leaves what was written in place.
[[nodiscard]] Result<void> write_embedded_dir(const EmbeddedDir& dir, const std::filesystem::path& destination,
                                              bool force);

}  // namespace vellumo::cli
