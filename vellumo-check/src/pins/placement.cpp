/*
 * Replays the injector's placement on fingerprinted slots. selector_of decides from an outlined
 * entry's list, type and position keys how it is placed; SectionSlots finds a section by number
 * and builds its children's slots once per section. counted_slot and count_naming turn a
 * selector's count into a slot index and back, and insert_slot and wrap_slots change a section's
 * slots as the entry does, so entries applied in turn count what earlier entries left.
 */
#include "placement.hpp"

#include <array>
#include <utility>

#include "vellumo/internal/text.hpp"

namespace vellumo::check::pins {
namespace {

using inject::OutlinedEntry;

// Tried in this order; the first pair with both keys present wins.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> range_pairs{{
    {"start_block", "end_block"},
    {"from_block", "to_block"},
    {"start_node", "end_node"},
    {"from_node", "to_node"},
}};

// The counting selectors in the order the injector tries them.
constexpr std::array<std::pair<std::string_view, SelectorKind>, 4> counting_selectors{{
    {"before_paragraph", SelectorKind::before_paragraph},
    {"after_paragraph", SelectorKind::after_paragraph},
    {"after_list", SelectorKind::after_list},
    {"after_note", SelectorKind::after_note},
}};

// The types that add a new block, with three spellings of a code block.
bool makes_block(std::string_view type) {
    return type == "paragraph" || type == "figure" || type == "code_block" || type == "codeblock" || type == "code" ||
           type == "table";
}

std::optional<Selector> range_selector(const OutlinedEntry& entry) {
    for (const auto& [first, last] : range_pairs)
        if (entry.position(first) && entry.position(last))
            return Selector{SelectorKind::range, {std::string(first), std::string(last)}};
    return std::nullopt;
}

// The rules for a new block: prepend, after_block, then the counting selectors.
Selector placing_selector(const OutlinedEntry& entry) {
    // Prepend wins over any position key.
    if (entry.prepend) return {SelectorKind::prepend, {}};
    if (entry.position("after_block")) return {SelectorKind::after_block, {"after_block"}};
    for (const auto& [key, kind] : counting_selectors)
        if (entry.position(key)) return {kind, {std::string(key)}};
    // With no key the entry goes to the end of the section.
    return {SelectorKind::append, {}};
}

Counted counted_by(SelectorKind kind) {
    switch (kind) {
        case SelectorKind::before_paragraph:
        case SelectorKind::after_paragraph: return Counted::paragraph;
        case SelectorKind::after_list: return Counted::list;
        case SelectorKind::after_note: return Counted::note;
        // after_block, prepend, append, range and none count no kind of block.
        default: return Counted::none;
    }
}

Counted counted_kind(const ast::Node& node) {
    if (node.is<ast::Paragraph>()) return Counted::paragraph;
    if (node.is<ast::BulletList>() || node.is<ast::OrderedList>()) return Counted::list;
    // Only admonitions whose level is "note" in any case count as notes; "NOTE" does, "warning"
    // does not.
    if (const auto* admonition = node.get_if<ast::AdmonitionNode>();
        admonition && text::ascii_iequals(admonition->level, "note"))
        return Counted::note;
    return Counted::none;
}

}  // namespace

Selector selector_of(const OutlinedEntry& entry) {
    if (!entry.type) return {};
    const bool admonition = entry.admonition_level.has_value();
    if (entry.list == "reclassify") {
        // A reclassify entry places something only if it is an admonition with a range.
        if (!admonition) return {};
        return range_selector(entry).value_or(Selector{});
    }
    if (admonition) {
        // An admonition tries a range first, and takes after_block ahead of prepend, unlike other
        // blocks.
        if (auto range = range_selector(entry)) return *range;
        if (entry.position("after_block")) return {SelectorKind::after_block, {"after_block"}};
        return placing_selector(entry);
    }
    if (makes_block(*entry.type)) return placing_selector(entry);
    return {};
}

bool is_counted_by(const Slot& slot, SelectorKind kind) {
    // after_block counts every slot.
    if (kind == SelectorKind::after_block) return true;
    const Counted counted = counted_by(kind);
    return counted != Counted::none && slot.counted == counted;
}

std::optional<std::size_t> counted_slot(const std::vector<Slot>& slots, SelectorKind kind, std::uint64_t n) {
    // For after_block the count is the slot index itself.
    if (kind == SelectorKind::after_block) return n < slots.size() ? std::optional<std::size_t>(n) : std::nullopt;
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!is_counted_by(slots[i], kind)) continue;
        // Counts start at zero among the matching slots: with [paragraph, list, paragraph],
        // after_paragraph 1 names slot 2.
        if (seen++ == n) return i;
    }
    return std::nullopt;
}

std::uint64_t count_naming(const std::vector<Slot>& slots, SelectorKind kind, std::size_t slot) {
    // The inverse of counted_slot: slot 2 of [paragraph, list, paragraph] for after_paragraph
    // gives 1, whether or not slot 2 itself is counted.
    if (kind == SelectorKind::after_block) return slot;
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < slot && i < slots.size(); ++i)
        if (is_counted_by(slots[i], kind)) ++count;
    return count;
}

Slot entry_slot(const OutlinedEntry& entry) {
    // An entry's slot is named by its list, index and id, not by its text; a note admonition
    // counts as a note and a plain paragraph as a paragraph.
    Slot slot{.print = entry_fingerprint(entry.list, entry.index, entry.id), .counted = Counted::none};
    if (entry.admonition_level && text::ascii_iequals(*entry.admonition_level, "note"))
        slot.counted = Counted::note;
    else if (!entry.admonition_level && entry.type == "paragraph")
        slot.counted = Counted::paragraph;
    return slot;
}

const ast::SectionNode* SectionSlots::section(std::string_view number) const {
    // Trailing dots are ignored on both sides: "2.1." matches "2.1".
    const std::string_view wanted = text::without_trailing_dots(number);
    // An explicit stack keeps deep trees off the call stack.
    std::vector<std::pair<const ast::NodeList*, std::size_t>> stack{{&document_.children, 0}};
    while (!stack.empty()) {
        // Depth-first in document order, descending only into sections, so a section nested in any
        // other block is not found.
        auto& [list, next] = stack.back();
        if (next == list->size()) {
            stack.pop_back();
            continue;
        }
        const auto* found = (*list)[next++].get_if<ast::SectionNode>();
        if (!found) continue;
        if (text::without_trailing_dots(found->number) == wanted) return found;
        if (!found->children.empty()) stack.emplace_back(&found->children, 0);
    }
    return nullptr;
}

std::vector<Slot>* SectionSlots::slots(std::string_view number) {
    const ast::SectionNode* found = section(number);
    if (!found) return nullptr;
    // Keyed by the section; later calls return the same vector, with every change made to it
    // since.
    auto [place, added] = slots_.try_emplace(found);
    if (added) {
        place->second.reserve(found->children.size());
        for (const auto& child : found->children)
            place->second.push_back(Slot{.print = block_fingerprint(child), .counted = counted_kind(child)});
    }
    return &place->second;
}

void insert_slot(std::vector<Slot>& slots, std::size_t insert_at, Slot slot) {
    // A place past the end appends.
    slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(std::min(insert_at, slots.size())), std::move(slot));
}

void wrap_slots(std::vector<Slot>& slots, std::size_t first, std::size_t last, Slot slot) {
    // A bad range leaves the slots as they are; first 1 and last 3 of five slots leave three.
    if (first > last || last >= slots.size()) return;
    slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(first),
                slots.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(first), std::move(slot));
}

}  // namespace vellumo::check::pins
