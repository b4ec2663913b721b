#pragma once

// `check`'s pins: the lock beside the SIDECAR file written (--pin), compared
// with the source, and the positions of moved entries rewritten (--fix).

#include <vector>

#include "build_pipeline.hpp"
#include "vellumo/check.hpp"
#include "vellumo/sidecar_outline.hpp"

namespace vellumo::cli {

// Whether pin_diagnostics has anything to do: a lock to write (`write_pins`)
// or one beside the SIDECAR file to compare with. Without either it gives
// nothing, and the SIDECAR's outline need not be read for it.
[[nodiscard]] bool pins_apply(bool write_pins, const BuildInputs& inputs);

// What the pins say about one build. With `write_pins` (--pin) the lock is written first
// (so nothing has drifted); without a lock there is nothing to compare.
[[nodiscard]] Result<std::vector<check::Diagnostic>> pin_diagnostics(bool write_pins, const BuildInputs& inputs,
                                                                     const BuildResult& result,
                                                                     const inject::SidecarOutline& outline);

// --fix: rewrites the position numbers of every moved entry in the SIDECAR
// file, no other byte, and writes the lock anew. Refuses when the SIDECAR file
// changed since the build read it. Gives whether anything was rewritten.
[[nodiscard]] Result<bool> fix_moved_entries(const BuildInputs& inputs, const BuildResult& result,
                                             const inject::SidecarOutline& outline);

}  // namespace vellumo::cli
