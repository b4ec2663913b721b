#pragma once

#include <string_view>
#include <vector>

namespace vellumo::fuzz {

// The pieces of `input` between occurrences of `separator` (at least one piece).
std::vector<std::string_view> split_parts(std::string_view input, std::string_view separator);

}  // namespace vellumo::fuzz
