#pragma once

#include "sidecar_model.hpp"
#include "vellumo/error.hpp"
#include "warnings.hpp"

namespace vellumo::inject {

// Reports the target's keys that are not selectors ("unsupported target
// selector key(s): a, b", keys in ascending byte order). Strict: an error.
// Lenient: a warning naming `target`, and the keys have no other effect.
[[nodiscard]] Result<void> validate_target_keys(const TargetSpec& target, bool strict, const WarningReport& warnings);

}  // namespace vellumo::inject
