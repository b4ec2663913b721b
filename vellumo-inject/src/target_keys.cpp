/*
 * Joins a target's extra keys with ", " into one message and passes it to strict_error_or_warning,
 * which fails in strict mode or else warns under the key "target".
 */
#include "target_keys.hpp"

#include "vellumo/internal/messages.hpp"
#include "warnings.hpp"

namespace vellumo::inject {

Result<void> validate_target_keys(const TargetSpec& target, bool strict, const WarningReport& warnings) {
    // No extra keys means success with no warning.
    if (target.extra_keys.empty()) return {};
    std::string keys;
    for (const auto& [key, value] : target.extra_keys) {  // the map is already in byte order
        if (!keys.empty()) keys += ", ";
        keys += key;
    }
    return strict_error_or_warning(strict, warnings, messages::fill(messages::inject::unsupported_keys, keys),
                                   "target");
}

}  // namespace vellumo::inject
