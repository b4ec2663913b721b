#pragma once

#include <string_view>

namespace vellumo::inject {

// A section number as sections are matched: every trailing "." removed,
// nothing else trimmed.
inline std::string_view without_trailing_dots(std::string_view number) {
    while (number.ends_with('.')) number.remove_suffix(1);
    return number;
}

}  // namespace vellumo::inject
