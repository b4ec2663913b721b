/*
 * Checks section numbers heading by heading, in document order. It keeps two tables keyed by
 * component lists: every number read so far, and the last component of the latest child under each
 * parent. A child's parent and earlier siblings must be recorded before the child itself, so
 * record must be called in the order the headings appear.
 */
#include "section_numbering.hpp"

#include <string>

#include "source_lines.hpp"

namespace vellumo::parser {

namespace {

// Components are printed without leading zeros, so {1, 2} becomes "1.2" even when it was written
// as "01.2".
std::string dotted(const SectionComponents& components) {
    std::string text;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) text += '.';
        text += std::to_string(components[i]);
    }
    return text;
}

Result<void> check_continues_numbering(std::uint64_t last, const std::uint64_t* previous_sibling, bool top_level,
                                       std::size_t index) {
    if (previous_sibling) {
        // Siblings count up by one from 0 or 1, so the previous one is never the
        // largest 64-bit value.
        const std::uint64_t expected = *previous_sibling + 1;
        if (last != expected)
            return fail_at_line(index, "Section numbering jump: expected " + std::to_string(expected) + ", got " +
                                           std::to_string(last) + ".");
        return {};
    }
    // Top-level sections alone may start at 0, so the root accepts 0 or 1 as its first number.
    if (top_level && last > 1) return fail_at_line(index, "First section under ROOT must start with 0 or 1.");
    if (!top_level && last != 1) return fail_at_line(index, "First subsection must start with 1.");
    return {};
}

}  // namespace

// Each 64-bit component is XORed in whole rather than byte by byte, then multiplied by the FNV
// prime.
std::size_t SectionComponentsHash::operator()(const SectionComponents& components) const noexcept {
    // FNV-1a over the components.
    std::size_t hash = 14695981039346656037ULL;
    for (const std::uint64_t component : components) {
        hash ^= component;
        hash *= 1099511628211ULL;
    }
    return hash;
}

Result<void> SectionNumbering::record(const SectionComponents& components, std::string_view normalised,
                                      std::size_t index) {
    if (components.size() > max_section_level) return fail_at_line(index, "Section nesting too deep.");
    // A repeated number is caught because the insert into the set fails.
    if (!numbers_read_.insert(components).second)
        return fail_at_line(index, "Duplicate section number '" + std::string(normalised) + "' is forbidden.");

    // Dropping the last component gives the parent; {1, 2} has parent {1}, and {3} has the empty
    // root key.
    const SectionComponents parent(components.begin(), components.end() - 1);
    const bool top_level = parent.empty();
    if (!top_level && !numbers_read_.contains(parent))
        return fail_at_line(index, "Invalid hierarchy: parent section '" + dotted(parent) + "' is missing.");

    const std::uint64_t last = components.back();
    const auto previous = last_child_.find(parent);
    const std::uint64_t* previous_sibling = previous == last_child_.end() ? nullptr : &previous->second;
    if (auto checked = check_continues_numbering(last, previous_sibling, top_level, index); !checked)
        return fail(std::move(checked).error());
    // This is updated only after the check passes. For example, after 1, 1.1 and 1.2,
    // last_child_[{1}] is 2, so the next child of 1 must be 3.
    last_child_[parent] = last;
    return {};
}

}  // namespace vellumo::parser
