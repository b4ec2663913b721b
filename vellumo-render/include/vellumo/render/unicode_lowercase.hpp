#pragma once

#include <string>
#include <string_view>

namespace vellumo::render {

// Full Unicode lowercase mapping (Σ always becomes σ: the final-sigma context
// rule is not applied).
std::string unicode_lowercase(std::string_view text);

}  // namespace vellumo::render
