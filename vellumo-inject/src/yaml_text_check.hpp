#pragma once

#include <string_view>

#include "vellumo/error.hpp"

namespace vellumo::inject::yaml {

// Refuses text that no YAML document may hold, before the YAML reader sees it:
// bytes that are not UTF-8, and characters outside YAML's printable set (raw
// control characters other than tab, line feed and carriage return).
[[nodiscard]] Result<void> check_yaml_characters(std::string_view text);

}  // namespace vellumo::inject::yaml
