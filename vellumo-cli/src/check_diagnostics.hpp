#pragma once

// One build's failure and the injector's warnings as diagnostics, placed in
// the file they are about.

#include <vector>

#include "build_pipeline.hpp"
#include "vellumo/check.hpp"

namespace vellumo::cli {

// The diagnostics of a lenient build: its failure (the source's first error,
// a SIDECAR file that cannot be read or applied at all, a render input the
// sandbox refused) and every SIDECAR problem that the injector skipped, each
// an error since a strict `build` stops at it.
[[nodiscard]] std::vector<check::Diagnostic> build_diagnostics(const BuildInputs& inputs, const BuildResult& result,
                                                               const check::EntryLocator& locate_entry);

}  // namespace vellumo::cli
