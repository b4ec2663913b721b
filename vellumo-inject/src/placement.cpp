/*
 * Inserts a new block into a section's direct children at a position chosen by a TargetSpec.
 * insert_at_target checks the selectors in a fixed order and uses the first one that is set:
 * prepend, a child index, or the n-th paragraph, list or note admonition, found by find_counted.
 * When the requested block does not exist, strict mode returns an error and leaves the section
 * untouched, while lenient mode writes a warning and appends. insert_admonition_at_target differs
 * only in letting after_block win over prepend.
 */
#include "vellumo/inject/placement.hpp"

#include <optional>
#include <string>

#include "vellumo/text.hpp"
#include "warnings.hpp"

namespace vellumo::inject {
namespace {

// The kinds of block that the counting selectors count.
enum class CountedKind { paragraph, list, note_admonition };

// Names a kind for the not-found message; the final return is reached only for a value outside the
// enum.
const char* kind_word(CountedKind kind) {
    switch (kind) {
        case CountedKind::paragraph: return "paragraph";
        case CountedKind::list: return "list";
        case CountedKind::note_admonition: return "note admonition";
    }
    return "";
}

bool is_counted(const ast::Node& node, CountedKind kind) {
    switch (kind) {
        case CountedKind::paragraph: return node.is<ast::Paragraph>();
        // Bullet and ordered lists share one count, so list 1 means the second list of either
        // sort.
        case CountedKind::list: return node.is<ast::BulletList>() || node.is<ast::OrderedList>();
        case CountedKind::note_admonition: {
            const auto* admonition = node.get_if<ast::AdmonitionNode>();
            // The level is compared case-insensitively over ASCII, so "NOTE" and "Note" both
            // count.
            return admonition && text::ascii_iequals(admonition->level, "note");
        }
    }
    return false;
}

// The child position of the n-th block of `kind`, or none.
std::optional<std::size_t> find_counted(const ast::SectionNode& section, CountedKind kind, std::uint64_t n) {
    std::uint64_t seen = 0;
    for (std::size_t position = 0; position < section.children.size(); ++position) {
        if (!is_counted(section.children[position], kind)) continue;
        // n is 0-based because seen is compared before it is incremented. For children [paragraph,
        // list, paragraph] with n = 1, the paragraph at position 2 is returned.
        if (seen++ == n) return position;
    }
    return std::nullopt;
}

void insert_at(ast::SectionNode& section, std::size_t position, ast::Node node) {
    // position may equal the size, which appends. Callers pass at most size, since a found
    // position or a valid block index plus 1 never exceeds it.
    section.children.insert(section.children.begin() + static_cast<std::ptrdiff_t>(position), std::move(node));
}

// Places the block relative to the n-th block of `kind`: directly before it,
// or directly after it.
Result<void> insert_near_counted(ast::SectionNode& section, ast::Node node, CountedKind kind, std::uint64_t n,
                                 bool after, bool strict, std::ostream& warnings) {
    if (const auto position = find_counted(section, kind, n)) {
        // after inserts one past the match, so a match at 2 puts the block at 3. before takes the
        // match's place and pushes the match to 3.
        insert_at(section, *position + (after ? 1 : 0), std::move(node));
        return {};
    }
    const std::string message = std::string("target ") + kind_word(kind) + " #" + std::to_string(n) +
                                " not found in section " + section.number;
    if (strict) return fail(message);
    write_warning(warnings, message + "; appending");
    section.children.push_back(std::move(node));
    return {};
}

}  // namespace

Result<void> insert_after_block(ast::SectionNode& section, ast::Node node, std::uint64_t block, bool strict,
                                std::ostream& warnings) {
    const std::size_t count = section.children.size();
    // block is a direct child index. The last valid index, count - 1, inserts at count, which is
    // the end.
    if (block < count) {
        insert_at(section, static_cast<std::size_t>(block) + 1, std::move(node));
        return {};
    }
    const std::string message = "after_block=" + std::to_string(block) + " is out of range for section '" +
                                section.number + "' with " + std::to_string(count) + " child blocks";
    // Strict mode returns before the section is touched, so the node is dropped.
    if (strict) return fail(message);
    write_warning(warnings, message + "; appending");
    section.children.push_back(std::move(node));
    return {};
}

Result<void> insert_at_target(ast::SectionNode& section, ast::Node node, const TargetSpec& target, bool strict,
                              std::ostream& warnings) {
    // Checked first, so prepend overrides any other selector set alongside it.
    if (target.prepend) {
        insert_at(section, 0, std::move(node));
        return {};
    }
    if (target.after_block) return insert_after_block(section, std::move(node), *target.after_block, strict, warnings);
    if (target.before_paragraph)
        return insert_near_counted(section, std::move(node), CountedKind::paragraph, *target.before_paragraph,
                                   /*after=*/false, strict, warnings);
    if (target.after_paragraph)
        return insert_near_counted(section, std::move(node), CountedKind::paragraph, *target.after_paragraph,
                                   /*after=*/true, strict, warnings);
    if (target.after_list)
        return insert_near_counted(section, std::move(node), CountedKind::list, *target.after_list, /*after=*/true,
                                   strict, warnings);
    if (target.after_note)
        return insert_near_counted(section, std::move(node), CountedKind::note_admonition, *target.after_note,
                                   /*after=*/true, strict, warnings);
    // With no selector set, the block goes at the end.
    section.children.push_back(std::move(node));
    return {};
}

Result<void> insert_admonition_at_target(ast::SectionNode& section, ast::Node node, const TargetSpec& target,
                                         bool strict, std::ostream& warnings) {
    // after_block is checked ahead of prepend here, so an admonition that sets both goes after the
    // block; the rest of the order is insert_at_target's.
    if (target.after_block) return insert_after_block(section, std::move(node), *target.after_block, strict, warnings);
    return insert_at_target(section, std::move(node), target, strict, warnings);
}

}  // namespace vellumo::inject
