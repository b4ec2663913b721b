/*
 * Replays where the injector puts one outlined entry, on a list of slots, and reports what it was
 * anchored to. `written_target` pairs each selector key the entry writes with its value.
 * `place_as_written` switches on the selector's kind, inserts or wraps the entry's slot in
 * `slots`, and returns the role and fingerprints it met. `entries_in_order` fixes the order in
 * which the entries go through it.
 */
#include "written_placement.hpp"

namespace vellumo::check::pins {

std::vector<std::pair<std::string, std::uint64_t>> written_target(const inject::OutlinedEntry& entry,
                                                                  const Selector& selector) {
    std::vector<std::pair<std::string, std::uint64_t>> target;
    for (const auto& key : selector.keys)
        if (const auto* position = entry.position(key)) target.emplace_back(key, position->value);
    return target;
}

// The caller's `slots` is changed, so the order of calls for one section decides the indexes later
// entries see.
std::pair<Role, std::vector<Fingerprint>> place_as_written(std::vector<Slot>& slots, const ast::SectionNode& section,
                                                           const inject::OutlinedEntry& entry,
                                                           const Selector& selector) {
    const auto target = written_target(entry, selector);
    switch (selector.kind) {
        case SelectorKind::none: return {Role::none, {}};
        // An append needs no anchor text, while a prepend is anchored to the section's heading.
        case SelectorKind::append: insert_slot(slots, slots.size(), entry_slot(entry)); return {Role::none, {}};
        case SelectorKind::prepend:
            insert_slot(slots, 0, entry_slot(entry));
            return {Role::heading, {heading_fingerprint(section)}};
        case SelectorKind::range: {
            // The first two written key values are used, in `selector.keys` order, as the first
            // and last slot indexes, both inclusive.
            const std::uint64_t first = target[0].second;
            const std::uint64_t last = target[1].second;
            // For example, with 3 slots a range of 1..3 has last 3 >= 3, so nothing is placed; so
            // does 2..1.
            if (first > last || last >= slots.size()) return {Role::none, {}};
            // The fingerprints are taken before `wrap_slots` changes the list, so they are the
            // texts as they stood.
            std::vector<Fingerprint> texts{slots[first].print, slots[last].print};
            wrap_slots(slots, first, last, entry_slot(entry));
            return {Role::range, std::move(texts)};
        }
        default: break;
    }
    const auto slot = counted_slot(slots, selector.kind, target[0].second);
    if (!slot) {
        insert_slot(slots, slots.size(), entry_slot(entry));
        return {Role::none, {}};
    }
    const bool before = selector.kind == SelectorKind::before_paragraph;
    std::vector<Fingerprint> texts{slots[*slot].print};
    // For a counted slot at index 2, a before entry goes in at 2 and pushes that block down, while
    // an after entry goes in at 3.
    insert_slot(slots, *slot + (before ? 0 : 1), entry_slot(entry));
    return {before ? Role::before : Role::after, std::move(texts)};
}

std::vector<const inject::OutlinedEntry*> entries_in_order(const inject::SidecarOutline& outline) {
    std::vector<const inject::OutlinedEntry*> entries;
    // Reserving both sizes keeps the vector from reallocating while the pointers are pushed.
    entries.reserve(outline.reclassify.size() + outline.injections.size());
    for (const auto& entry : outline.reclassify) entries.push_back(&entry);
    for (const auto& entry : outline.injections) entries.push_back(&entry);
    return entries;
}

}  // namespace vellumo::check::pins
