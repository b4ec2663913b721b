/*
 * Compares a pin lock with the current BASE tree and the SIDECAR's entries, producing pin
 * diagnostics and the position rewrites for moved entries. compare_pins reads the lock records,
 * then hands each entry, in the order entries_in_order gives, to one Comparison. Comparison keeps
 * a slot list per section through SectionSlots. Each entry is either placed as written or inserted
 * or wrapped where its pinned text was found, so later entries count blocks as earlier ones left
 * them. The entries must therefore come in that order, and result() moves the findings out once at
 * the end.
 */
#include <cstdlib>

#include "lock_file.hpp"
#include "pins.hpp"
#include "written_placement.hpp"

namespace vellumo::check::pins {
namespace {

using inject::OutlinedEntry;

constexpr std::string_view fix_hint = "; `vellumo-cli check --fix` writes it";
constexpr std::string_view pin_again_hint = "pin it again with `vellumo-cli check --pin`";

// Gives, for example, "injection #3 (code_block)"; an entry with no type shows empty parentheses.
std::string entry_label(const OutlinedEntry& entry) {
    const std::string kind = entry.list == "reclassify" ? "reclassify" : "injection";
    return kind + " #" + std::to_string(entry.index) + " (" + entry.type.value_or("") + ")";
}

std::string quoted(const Fingerprint& text) { return "\"" + text.opening + "\""; }

// What the entry was placed against, as the messages say it.
std::string relation(const LockRecord& record) {
    // Role::none yields an empty phrase, but compare places such entries as written and never
    // reports them through moved, changed or lost.
    switch (record.role) {
        case Role::after: return "was placed after " + quoted(record.texts[0]);
        case Role::before: return "was placed before " + quoted(record.texts[0]);
        case Role::heading:
            return "was placed at the start of section " + record.section + " under " + quoted(record.texts[0]);
        case Role::range: return "wraps " + quoted(record.texts[0]) + " to " + quoted(record.texts[1]);
        case Role::none: break;
    }
    return "";
}

// The slot of the text with `hash` that `kind` counts nearest to `near` (the
// earlier one of two as near), at or after `from`.
std::optional<std::size_t> nearest(const std::vector<Slot>& slots, const std::string& hash, SelectorKind kind,
                                   std::size_t near, std::size_t from = 0) {
    // Ties keep the earlier slot because only a strictly smaller distance replaces best: with near
    // 5 and matches at 3 and 7, slot 3 wins.
    std::optional<std::size_t> best;
    const auto distance = [&](std::size_t i) { return i > near ? i - near : near - i; };
    for (std::size_t i = from; i < slots.size(); ++i) {
        // A slot is a candidate only if it has the pinned hash and the selector kind counts it.
        if (slots[i].print.hash != hash || !is_counted_by(slots[i], kind)) continue;
        if (!best || distance(i) < distance(*best)) best = i;
    }
    return best;
}

class Comparison {
public:
    Comparison(const ast::Document& base, const std::vector<LockRecord>& records, std::filesystem::path sidecar_path)
        : sections_(base), records_(records), sidecar_path_(std::move(sidecar_path)) {}

    void compare(const OutlinedEntry& entry) {
        const Selector selector = selector_of(entry);
        const ast::SectionNode* section = entry.section ? sections_.section(*entry.section) : nullptr;
        const LockRecord* record = record_for(entry);
        // The target counts as unchanged only when the section equals the record's, the written
        // target has as many keys as the record's target, and every key name matches in order;
        // keys_match runs only after the sizes agree.
        const bool same_target = record && entry.section == record->section &&
                                 written_target(entry, selector).size() == record->target.size() &&
                                 keys_match(selector, *record);
        // A missing or retargeted record is only a note, and the entry is still placed below so
        // later entries count blocks as the injector does.
        if (!record || !same_target) {
            report(entry, "", Severity::note, "pin-missing",
                   entry_label(entry) + (record ? " has another target than its record in placements.lock"
                                                : " has no record in placements.lock"),
                   "pin it with `vellumo-cli check --pin`");
        }
        // With the section gone there are no slots to place into; pin-lost is reported only when
        // the record matched and held a pin.
        if (!section) {
            if (same_target && record->role != Role::none)
                report(entry, "section", Severity::warning, "pin-lost",
                       entry_label(entry) + " was placed in section " + record->section +
                           ", which is no longer in the source",
                       "set the entry's target again, then " + std::string(pin_again_hint));
            return;
        }
        std::vector<Slot>& slots = *sections_.slots(*entry.section);
        // Entries without a usable pin are placed at their written position, keeping the slot list
        // as the injector builds it.
        if (!same_target || record->role == Role::none) return (void)place_as_written(slots, *section, entry, selector);
        if (record->role == Role::heading) {
            // A section has one heading, so a different heading hash is reported as changed, never
            // moved; the entry is placed as written either way.
            if (heading_fingerprint(*section).hash != record->texts[0].hash) changed(entry, "prepend", *record);
            return (void)place_as_written(slots, *section, entry, selector);
        }
        if (record->role == Role::range) return compare_range(slots, *section, entry, selector, *record);
        compare_single(slots, *section, entry, selector, *record);
    }

    PinComparison result() && { return std::move(result_); }

private:
    static bool keys_match(const Selector& selector, const LockRecord& record) {
        for (std::size_t i = 0; i < record.target.size(); ++i)
            if (selector.keys[i] != record.target[i].first) return false;
        return true;
    }

    // The entry's record: the one of its id, else the one of its index and type.
    const LockRecord* record_for(const OutlinedEntry& entry) const {
        if (entry.id)
            for (const auto& record : records_)
                if (record.list == entry.list && record.id == entry.id) return &record;
        for (const auto& record : records_)
            if (record.list == entry.list && record.index == entry.index && record.type == entry.type.value_or("") &&
                (!record.id || record.id == entry.id))
                return &record;
        return nullptr;
    }

    void compare_single(std::vector<Slot>& slots, const ast::SectionNode& section, const OutlinedEntry& entry,
                        const Selector& selector, const LockRecord& record) {
        // written is the number the SIDECAR gives for the first key; counted_slot turns it into a
        // slot index, or nothing when no slot has that count.
        const std::uint64_t written = record_value(entry, selector.keys[0]);
        const auto at = counted_slot(slots, selector.kind, written);
        const Fingerprint& pinned = record.texts[0];
        // The pinned text still stands at the written count, so there is nothing to report.
        if (at && slots[*at].print.hash == pinned.hash) return (void)place_as_written(slots, section, entry, selector);
        // With no slot at the written count, near is slots.size(), so the last matching slot is
        // the nearest.
        if (const auto found = nearest(slots, pinned.hash, selector.kind, at.value_or(slots.size()))) {
            // now is the count the selector needs to name the found slot, used in the hint and in
            // the move.
            const std::uint64_t now = count_naming(slots, selector.kind, *found);
            moved(entry, record, {{selector.keys[0], written, now}});
            const bool before = selector.kind == SelectorKind::before_paragraph;
            // The entry's own slot goes after the found block, or before it for before_paragraph,
            // so later entries can be pinned to it.
            return insert_slot(slots, *found + (before ? 0 : 1), entry_slot(entry));
        }
        // The same kind at the written position means the block was edited in place; any other
        // case means its text is gone from the section.
        if (at && slots[*at].print.kind == pinned.kind)
            changed(entry, selector.keys[0], record);
        else
            lost(entry, selector.keys[0], record);
        place_as_written(slots, section, entry, selector);
    }

    void compare_range(std::vector<Slot>& slots, const ast::SectionNode& section, const OutlinedEntry& entry,
                       const Selector& selector, const LockRecord& record) {
        const std::uint64_t first = record_value(entry, selector.keys[0]);
        const std::uint64_t last = record_value(entry, selector.keys[1]);
        // Here the two numbers are used directly as slot indices; a reversed range or one past the
        // section's end never matches.
        const bool in_range = first <= last && last < slots.size();
        const auto& [pinned_first, pinned_last] = std::tie(record.texts[0], record.texts[1]);
        if (in_range && slots[first].print.hash == pinned_first.hash && slots[last].print.hash == pinned_last.hash)
            return (void)place_as_written(slots, section, entry, selector);
        const auto any = SelectorKind::after_block;
        // Both ends are searched with after_block, which counts any block, and the last end only
        // from the found first onward, so the wrap never reverses: a first found at 4 makes the
        // last searched from 4.
        const auto found_first = nearest(slots, pinned_first.hash, any, static_cast<std::size_t>(first));
        const auto found_last =
            found_first ? nearest(slots, pinned_last.hash, any, static_cast<std::size_t>(last), *found_first)
                        : std::nullopt;
        if (found_first && found_last) {
            moved(entry, record, {{selector.keys[0], first, *found_first}, {selector.keys[1], last, *found_last}});
            // Both keys are reported, and wrap_slots places the entry's slot around the found
            // blocks so later entries see the wrap.
            return wrap_slots(slots, *found_first, *found_last, entry_slot(entry));
        }
        const bool same_kinds =
            in_range && slots[first].print.kind == pinned_first.kind && slots[last].print.kind == pinned_last.kind;
        if (same_kinds)
            changed(entry, selector.keys[0], record);
        else
            lost(entry, selector.keys[0], record);
        place_as_written(slots, section, entry, selector);
    }

    static std::uint64_t record_value(const OutlinedEntry& entry, const std::string& key) {
        // position(key) is dereferenced unchecked; the key comes from the entry's own selector.
        return entry.position(key)->value;
    }

    struct Change {
        std::string key;
        std::uint64_t from;
        std::uint64_t to;
    };

    void moved(const OutlinedEntry& entry, const LockRecord& record, const std::vector<Change>& changes) {
        std::string hint;
        for (const auto& change : changes) {
            hint += (hint.empty() ? "" : ", ") + change.key + ": " + std::to_string(change.to);
            // A key whose number did not change still shows in the hint but yields no move, so
            // --fix leaves it as written.
            if (change.from != change.to)
                result_.moves.push_back(PinMove{.list = std::string(entry.list),
                                                .entry = entry.index,
                                                .key = change.key,
                                                .from = change.from,
                                                .to = change.to});
        }
        // The diagnostic is placed at the first key's line in the SIDECAR.
        report(entry, changes[0].key, Severity::warning, "pin-moved",
               entry_label(entry) + " " + relation(record) + ", which is now at another position of section " +
                   record.section,
               hint + std::string(fix_hint));
    }

    void changed(const OutlinedEntry& entry, std::string_view key, const LockRecord& record) {
        report(entry, key, Severity::note, "pin-changed",
               entry_label(entry) + " " + relation(record) + ", whose text has changed since it was pinned",
               "check that the entry still belongs there, then " + std::string(pin_again_hint));
    }

    void lost(const OutlinedEntry& entry, std::string_view key, const LockRecord& record) {
        report(entry, key, Severity::warning, "pin-lost",
               entry_label(entry) + " " + relation(record) + ", which is no longer in section " + record.section,
               "set the entry's target again, then " + std::string(pin_again_hint));
    }

    void report(const OutlinedEntry& entry, std::string_view key, Severity severity, std::string code,
                std::string message, std::string hint) {
        // An empty key, or one the entry does not write, places the diagnostic at the entry
        // itself.
        const inject::OutlinedKey* written = key.empty() ? nullptr : entry.find_key(key);
        const inject::SidecarPlace place = written ? written->key : entry.place;
        result_.diagnostics.push_back(Diagnostic{.file = sidecar_path_,
                                                 .start = {place.line, place.column},
                                                 .end = std::nullopt,
                                                 .severity = severity,
                                                 .code = std::move(code),
                                                 .message = std::move(message),
                                                 .hint = std::move(hint)});
    }

    SectionSlots sections_;
    // Refers to the caller's vector, which compare_pins keeps alive across the whole loop.
    const std::vector<LockRecord>& records_;
    std::filesystem::path sidecar_path_;
    PinComparison result_;
};

}  // namespace

PinComparison compare_pins(const ast::Document& base, const inject::SidecarOutline& outline, std::string_view lock_text,
                           const std::filesystem::path& sidecar_path, const std::filesystem::path& lock_path) {
    // An unreadable lock yields a single pin-lock error for the lock file as a whole, and no entry
    // is compared.
    const auto records = read_lock_records(lock_text);
    if (!records) {
        PinComparison unreadable;
        unreadable.diagnostics.push_back(Diagnostic{
            .file = lock_path,
            .start = {},
            .end = std::nullopt,
            .severity = Severity::error,
            .code = "pin-lock",
            .message = "placements.lock cannot be read: it is no lock file that this version writes",
            .hint = "write it again with `vellumo-cli check --pin`",
        });
        return unreadable;
    }
    Comparison comparison(base, *records, sidecar_path);
    // The injector's order matters because each compare updates the slots that later entries
    // count.
    for (const OutlinedEntry* entry : entries_in_order(outline)) comparison.compare(*entry);
    return std::move(comparison).result();
}

}  // namespace vellumo::check::pins
