#pragma once

#include <iosfwd>

#include "build_plan.hpp"
#include "command_line.hpp"
#include "vellumo/error.hpp"

namespace vellumo::cli {

// Runs a resolved plan: BASE AST, its JSON, the FINAL AST (through the sidecar
// when there is one), its JSON, then the HTML page. Each failure ends the run;
// files written by earlier steps stay. Injector warnings go to `warnings`.
Result<void> run_build_plan(const BuildPlan& plan, std::ostream& warnings);

// `build`: resolves the plan, then runs it.
Result<void> run_build(const BuildCommand& command, std::ostream& warnings);

}  // namespace vellumo::cli
