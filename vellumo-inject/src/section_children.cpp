/*
 * Implements VectorChildren, which edits a section's child vector directly. Insertion shifts the
 * later children, find_counted scans every child, and take moves a closed range out. Positions are
 * not range-checked here.
 */
#include "section_children.hpp"

#include <iterator>

namespace vellumo::inject {

void VectorChildren::insert(std::size_t position, ast::Node node) {
    nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(position), std::move(node));
}

std::optional<std::size_t> VectorChildren::find_counted(CountedKind kind, std::uint64_t n) const {
    std::uint64_t seen = 0;
    for (std::size_t position = 0; position < nodes_.size(); ++position) {
        if (counted_kind(nodes_[position]) != kind) continue;
        // `seen` is compared before it is incremented, so n = 0 returns the first child of `kind`.
        if (seen++ == n) return position;
    }
    return std::nullopt;
}

ast::NodeList VectorChildren::take(std::size_t first, std::size_t last) {
    const auto begin = nodes_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = nodes_.begin() + static_cast<std::ptrdiff_t>(last) + 1;
    ast::NodeList taken(std::make_move_iterator(begin), std::make_move_iterator(end));
    nodes_.erase(begin, end);
    return taken;
}

}  // namespace vellumo::inject
