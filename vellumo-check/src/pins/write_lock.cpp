/*
 * Builds the lock file's text from the SIDECAR outline as it is written, replayed against the base
 * document. Entries are visited in the injector's order, and each becomes one LockRecord holding
 * its list, index, type, id, section and written target. When the entry's section exists in the
 * base, the entry is also placed into that section's slots, and the record gains the role and
 * fingerprints it was placed against. The slots live in `sections` across the whole loop, so each
 * placement sees every earlier entry's.
 */
#include "lock_file.hpp"
#include "pins.hpp"
#include "written_placement.hpp"

namespace vellumo::check::pins {

std::string write_lock(const ast::Document& base, const inject::SidecarOutline& outline) {
    SectionSlots sections(base);
    std::vector<LockRecord> records;
    for (const inject::OutlinedEntry* entry : entries_in_order(outline)) {
        const Selector selector = selector_of(*entry);
        LockRecord record{.list = std::string(entry->list),
                          .index = entry->index,
                          .type = entry->type.value_or(""),
                          .id = entry->id,
                          .section = entry->section.value_or(""),
                          .target = written_target(*entry, selector),
                          .role = Role::none,
                          .texts = {}};
        // An entry with no section, or one whose section the base lacks, keeps role none and no
        // texts.
        const ast::SectionNode* section = entry->section ? sections.section(*entry->section) : nullptr;
        if (section) {
            // This changes the section's slots in place, so a later entry of the same section
            // counts against the slots with this one already inserted.
            auto [role, texts] = place_as_written(*sections.slots(*entry->section), *section, *entry, selector);
            record.role = role;
            record.texts = std::move(texts);
        }
        records.push_back(std::move(record));
    }
    return lock_text(records);
}

}  // namespace vellumo::check::pins
