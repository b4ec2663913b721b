#pragma once

#include "command_line.hpp"
#include "vellumo/error.hpp"

namespace vellumo::cli {

// `parse`: reads the TEXT source, parses it and writes the BASE AST JSON.
[[nodiscard]] Result<void> run_parse(const ParseCommand& command);

}  // namespace vellumo::cli
