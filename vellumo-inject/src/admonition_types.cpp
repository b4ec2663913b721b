/*
 * Decides which injection types make an admonition, and which level an admonition gets when its
 * entry names none.
 */
#include "admonition_types.hpp"

#include <array>
#include <utility>

#include "vellumo/internal/text.hpp"

namespace vellumo::inject {

bool is_admonition_type(std::string_view type) {
    constexpr std::array<std::string_view, 6> types{"admonition", "warning", "note", "tip", "important", "example"};
    for (auto candidate : types)
        if (type == candidate) return true;
    return false;
}

std::string default_admonition_level(std::string_view type) {
    constexpr std::array<std::pair<std::string_view, std::string_view>, 4> levels{{
        {"tip", "TIP"},
        {"important", "IMPORTANT"},
        {"warning", "WARNING"},
        {"example", "EXAMPLE"},
    }};
    // The lookup lower-cases the type, so "Tip" gives TIP here, while is_admonition_type refuses
    // "Tip" because it matches exactly.
    const std::string lowered = text::ascii_lower(type);
    for (const auto& [name, level] : levels)
        if (lowered == name) return std::string(level);
    // Every unlisted type falls through to NOTE, "note" and "admonition" among them.
    return "NOTE";
}

}  // namespace vellumo::inject
