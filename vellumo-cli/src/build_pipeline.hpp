#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "build_plan.hpp"
#include "command_line.hpp"
#include "vellumo/error.hpp"

namespace vellumo::cli {

// Runs a resolved plan: BASE AST, the FINAL AST (through the sidecar when
// there is one), the render files and the page, all before anything is
// written; then, once no output is found to be an input or another output,
// the BASE AST JSON, the FINAL AST JSON and the page, each replacing its file
// in one step. A sidecar failure still leaves the BASE AST JSON written, as
// it comes first in the pipeline. Injector warnings go to `warnings`.
[[nodiscard]] Result<void> run_build_plan(const BuildPlan& plan, std::ostream& warnings);

// `build`: resolves the plan, then runs it.
[[nodiscard]] Result<void> run_build(const BuildCommand& command, std::ostream& warnings);

// The page of a resolved plan, built in memory; nothing is written. Every
// file the build read or looked for (the source, the sidecar, the render
// files, found or not) is appended to `looked_up`, also when the build fails.
[[nodiscard]] Result<std::string> build_page(const BuildPlan& plan, std::ostream& warnings,
                                             std::vector<std::filesystem::path>& looked_up);

}  // namespace vellumo::cli
