#pragma once

// The checks that run before a command writes its first byte: no output may
// be a directory, a named pipe or a device, and no output may be the same file
// as one of the command's inputs or as another of its outputs.

#include <filesystem>
#include <string>
#include <vector>

#include "vellumo/error.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::cli {

// A file the command reads, with what it is read as ("input file", "template").
struct InputFileRole {
    std::string role;
    std::filesystem::path path;
};

// A file the command writes.
struct OutputFileRole {
    messages::Message failure;  // messages::cli::write_base_json and the like, naming the {path}
    std::string role;           // "BASE AST JSON"
    std::filesystem::path path;
};

// Checks the outputs in order. Sameness follows symbolic links and sees hard
// links; two outputs that do not exist yet are the same when they would be
// created at the same place. The first problem is reported as the output's
// failure, with the reason as its cause, e.g. "it is the same file as the
// input file: a.vlm"; its kind is ErrorKind::output_file.
[[nodiscard]] Result<void> check_outputs(const std::vector<OutputFileRole>& outputs,
                                         const std::vector<InputFileRole>& inputs);

}  // namespace vellumo::cli
