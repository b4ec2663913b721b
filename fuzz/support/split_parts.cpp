/*
 * Splits text on a separator: "a,,b" on "," gives "a", "", "b", and empty input gives one empty
 * piece.
 */
#include "split_parts.hpp"

namespace vellumo::fuzz {

std::vector<std::string_view> split_parts(std::string_view input, std::string_view separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t found = input.find(separator);
        parts.push_back(input.substr(0, found));
        if (found == std::string_view::npos) return parts;
        input.remove_prefix(found + separator.size());
    }
}

}  // namespace vellumo::fuzz
