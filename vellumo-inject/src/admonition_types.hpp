#pragma once

#include <string>
#include <string_view>

namespace vellumo::inject {

// Whether an entry of this type makes an admonition: admonition, warning,
// note, tip, important or example (exact, case-sensitive).
bool is_admonition_type(std::string_view type);

// The level of an admonition whose entry names none: the type, ASCII
// lower-cased, looked up (tip TIP, important IMPORTANT, warning WARNING,
// example EXAMPLE); every other type gives NOTE.
std::string default_admonition_level(std::string_view type);

}  // namespace vellumo::inject
