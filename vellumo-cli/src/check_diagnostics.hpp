#pragma once

// One build's failure and the injector's warnings as diagnostics, placed in
// the file they are about.

#include <vector>

#include "build_pipeline.hpp"
#include "vellumo/check.hpp"

namespace vellumo::cli {

// The diagnostics of a lenient build: its failure (the source's first error,
// a SIDECAR file that cannot be read or applied at all, a render input the
// sandbox refused) and every SIDECAR entry that a strict `build` could stop
// at, each an error with the message that `build` prints for it, at the
// entry's line.
[[nodiscard]] std::vector<check::Diagnostic> build_diagnostics(const BuildInputs& inputs, const BuildResult& result,
                                                               const check::EntryLocator& locate_entry);

}  // namespace vellumo::cli
