#pragma once

// One project checked: built leniently, as `check` and the editor's server
// do, with every diagnostic of the build, the lints and the pins.

#include <functional>
#include <memory>
#include <vector>

#include "build_pipeline.hpp"
#include "vellumo/check.hpp"
#include "vellumo/sidecar_outline.hpp"

namespace vellumo::cli {

struct CheckedProject {
    BuildResult result;
    // Where the SIDECAR file's entries are written; null without a SIDECAR
    // text the YAML reader can read.
    std::shared_ptr<const inject::SidecarOutline> outline;
    std::vector<check::Diagnostic> diagnostics;
};

// The outline of a build's SIDECAR text, or null.
[[nodiscard]] std::shared_ptr<const inject::SidecarOutline> outline_of(const BuildResult& result);

// The outline of a build's SIDECAR text (or null), as `diagnose` asks for it.
using OutlineSource = std::function<std::shared_ptr<const inject::SidecarOutline>()>;

// Reads the outline of `result` when it is first asked for, then keeps it: a
// check needs it only to place a diagnostic at its entry or to compare pins,
// and reading a long SIDECAR text costs as much as the injector's own reading.
// `result` must outlive the source.
[[nodiscard]] OutlineSource outline_on_demand(const BuildResult& result);

// Builds `inputs` (lenient: their `strict` is ignored) and reports on them.
// With `write_pins` the lock of pins is written first, so nothing has moved.
[[nodiscard]] Result<CheckedProject> check_project(const BuildInputs& inputs, bool write_pins);

// The diagnostics of a build already made.
[[nodiscard]] Result<std::vector<check::Diagnostic>> diagnose(const BuildInputs& inputs, const BuildResult& result,
                                                              const OutlineSource& outline, bool write_pins);

}  // namespace vellumo::cli
