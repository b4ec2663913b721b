/*
 * Places a new block among an EditedSection's children, working through the children's own
 * find_counted, size and insert for every change. Selectors are taken in the order prepend,
 * after_block, then the counted paragraph, list and note kinds, and with none set the block is
 * appended. In lenient mode a missing target adds a warning tagged with the key of the selector
 * that asked for it, then appends. In strict mode it returns a sidecar error filled from a message
 * template, before any insert.
 */
#include "placement_rules.hpp"

#include <string>

#include "vellumo/internal/messages.hpp"
#include "warnings.hpp"

namespace vellumo::inject {
namespace {

// Places the block relative to the n-th block of `kind`: directly before it,
// or directly after it.
// `key` is the selector that asked for it.
[[nodiscard]] Result<void> place_near_counted(EditedSection section, ast::Node node, CountedKind kind, std::uint64_t n,
                                              bool after, std::string_view key, bool strict,
                                              const WarningReport& warnings) {
    // A match at position p inserts at p + 1 when after is set, and at p otherwise, pushing the
    // match down one.
    if (const auto position = section.children.find_counted(kind, n)) {
        section.children.insert(*position + (after ? 1 : 0), std::move(node));
        return {};
    }
    namespace text = messages::inject;
    if (strict)
        return fail(ErrorKind::sidecar, messages::fill(text::block_not_found, kind_word(kind), n, section.number));
    write_warning(warnings, messages::fill(text::block_not_found_appending, kind_word(kind), n, section.number), key);
    // Inserting at size() appends the block.
    section.children.insert(section.children.size(), std::move(node));
    return {};
}

}  // namespace

Result<void> place_after_block(EditedSection section, ast::Node node, std::uint64_t block, bool strict,
                               const WarningReport& warnings) {
    const std::size_t count = section.children.size();
    // block is 0-based, so block = count - 1 inserts at count, the end.
    if (block < count) {
        section.children.insert(static_cast<std::size_t>(block) + 1, std::move(node));
        return {};
    }
    namespace text = messages::inject;
    if (strict)
        return fail(ErrorKind::sidecar, messages::fill(text::after_block_out_of_range, block, section.number, count));
    // The warning carries the after_block key, since this path is reached only through that
    // selector.
    write_warning(warnings, messages::fill(text::after_block_appending, block, section.number, count), "after_block");
    // count was taken before any change and still equals the size, so this appends.
    section.children.insert(count, std::move(node));
    return {};
}

Result<void> place_at_target(EditedSection section, ast::Node node, const TargetSpec& target, bool strict,
                             const WarningReport& warnings) {
    // prepend overrides every other selector here.
    if (target.prepend) {
        section.children.insert(0, std::move(node));
        return {};
    }
    if (target.after_block) return place_after_block(section, std::move(node), *target.after_block, strict, warnings);
    if (target.before_paragraph)
        return place_near_counted(section, std::move(node), CountedKind::paragraph, *target.before_paragraph,
                                  /*after=*/false, "before_paragraph", strict, warnings);
    if (target.after_paragraph)
        return place_near_counted(section, std::move(node), CountedKind::paragraph, *target.after_paragraph,
                                  /*after=*/true, "after_paragraph", strict, warnings);
    if (target.after_list)
        return place_near_counted(section, std::move(node), CountedKind::list, *target.after_list, /*after=*/true,
                                  "after_list", strict, warnings);
    if (target.after_note)
        return place_near_counted(section, std::move(node), CountedKind::note_admonition, *target.after_note,
                                  /*after=*/true, "after_note", strict, warnings);
    section.children.insert(section.children.size(), std::move(node));
    return {};
}

Result<void> place_admonition_at_target(EditedSection section, ast::Node node, const TargetSpec& target, bool strict,
                                        const WarningReport& warnings) {
    // For admonitions after_block wins over prepend; every other case defers to place_at_target.
    if (target.after_block) return place_after_block(section, std::move(node), *target.after_block, strict, warnings);
    return place_at_target(section, std::move(node), target, strict, warnings);
}

}  // namespace vellumo::inject
