#pragma once

#include <iosfwd>

#include "command_line.hpp"
#include "vellumo/error.hpp"

namespace vellumo::cli {

// `lsp`: the language server for editors, over standard input and output,
// until the client says `exit` or the input ends. Gives the exit status: 0
// after `shutdown`, 1 otherwise.
[[nodiscard]] Result<int> run_lsp(const LspCommand& command, std::ostream& out);

}  // namespace vellumo::cli
