#pragma once

#include <iosfwd>

#include "command_line.hpp"
#include "vellumo/error.hpp"

namespace vellumo::cli {

// `build`: resolves the plan and runs the pipeline, all before anything is
// written; then, once no output is found to be an input or another output,
// writes the BASE AST JSON, the FINAL AST JSON and the page, each replacing
// its file in one step. A SIDECAR failure still leaves the BASE AST JSON
// written, as it comes first in the pipeline. The injector's warnings go to
// `warnings`.
[[nodiscard]] Result<void> run_build(const BuildCommand& command, std::ostream& warnings);

}  // namespace vellumo::cli
