#pragma once

#include <iosfwd>

#include "command_line.hpp"
#include "vellumo/error.hpp"

namespace vellumo::cli {

// `check`: builds like `build` (leniently, so that every SIDECAR problem is
// found) without writing the page or the trees, and prints every diagnostic
// to `out`. The result is the exit status: 0 without errors, 1 with an error
// or, under --deny-warnings, a warning. Fails as `build` does when the input
// cannot even be resolved.
[[nodiscard]] Result<int> run_check(const CheckCommand& command, std::ostream& out);

}  // namespace vellumo::cli
