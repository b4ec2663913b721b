#pragma once

// Where a value is written in the SIDECAR file, found by its text: the
// lints that only know a value (a path, a level) place it there.

#include <optional>
#include <string_view>

#include "text_positions.hpp"

namespace vellumo::check {

// The first place where `value` stands as a YAML value after `key:` (plain or
// quoted), or else anywhere; line 0 when it is nowhere in `text`.
[[nodiscard]] Position place_of_value(std::string_view text, std::string_view key, std::string_view value);

}  // namespace vellumo::check
