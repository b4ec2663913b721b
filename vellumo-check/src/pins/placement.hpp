#pragma once

// The injector's placement rules, replayed on fingerprints: each section's
// children as a list of slots, changed entry by entry as the injector changes
// them, so that every entry's position counts what the injector counts.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fingerprint.hpp"
#include "vellumo/sidecar_outline.hpp"

namespace vellumo::check::pins {

// The kinds of block that the counting selectors count.
enum class Counted { none, paragraph, list, note };

struct Slot {
    Fingerprint print;
    Counted counted = Counted::none;
};

// How an entry's target places it, as the injector decides.
enum class SelectorKind {
    none,     // the entry places nothing (an unsupported type, a reclassify without a range)
    append,   // no position: the end of the section
    prepend,  // the start of the section
    after_block,
    before_paragraph,
    after_paragraph,
    after_list,
    after_note,
    range,  // wraps blocks: start_block/end_block or one of the other pairs
};

struct Selector {
    SelectorKind kind = SelectorKind::none;
    std::vector<std::string> keys;  // the position keys it reads: one, two for a range, none otherwise
};

Selector selector_of(const inject::OutlinedEntry& entry);

// The slot that the count `n` of a counting selector names, or none.
std::optional<std::size_t> counted_slot(const std::vector<Slot>& slots, SelectorKind kind, std::uint64_t n);

// The count that names slot `slot` for the selector: the slot itself for
// after_block, else the number of slots of the counted kind before it.
std::uint64_t count_naming(const std::vector<Slot>& slots, SelectorKind kind, std::size_t slot);

// Whether a slot counts for the selector.
bool is_counted_by(const Slot& slot, SelectorKind kind);

// The slot an entry adds in place of what it wraps, or where it is placed.
Slot entry_slot(const inject::OutlinedEntry& entry);

// The children of every section of a tree, as slots.
class SectionSlots {
public:
    explicit SectionSlots(const ast::Document& document) : document_(document) {}

    // The section found as the injector finds it (its number without trailing
    // dots, first in document order), or none.
    [[nodiscard]] const ast::SectionNode* section(std::string_view number) const;
    // Its slots, made on first use; none without the section.
    [[nodiscard]] std::vector<Slot>* slots(std::string_view number);

private:
    const ast::Document& document_;
    std::map<const ast::SectionNode*, std::vector<Slot>> slots_;
};

// Applies an entry at its place (an insertion at `insert_at`, or the wrap of
// slots first..last).
void insert_slot(std::vector<Slot>& slots, std::size_t insert_at, Slot slot);
void wrap_slots(std::vector<Slot>& slots, std::size_t first, std::size_t last, Slot slot);

}  // namespace vellumo::check::pins
