// pin-moved: an entry whose pinned text now stands at another position of
// its section. The fix is `check --fix`'s: the entry's position numbers are
// rewritten to the text's new place, and no other byte of the SIDECAR text.

#include "lsp/features/protocol_json.hpp"
#include "lsp/features/quick_fixes.hpp"
#include "pins.hpp"
#include "vellumo/internal/file_io.hpp"

namespace vellumo::cli::lsp::features {

namespace {

namespace fs = std::filesystem;
namespace pins = check::pins;

bool written_at(const inject::SidecarPlace& place, check::Position start) {
    return place.line == start.line && place.column == start.column;
}

// The entry a pin diagnostic is placed at: at its start, or at one of its keys.
const inject::OutlinedEntry* entry_at(const inject::SidecarOutline& outline, check::Position start) {
    for (const auto* list : {&outline.reclassify, &outline.injections})
        for (const inject::OutlinedEntry& entry : *list) {
            if (written_at(entry.place, start)) return &entry;
            for (const auto* keys : {&entry.keys, &entry.target_keys})
                for (const inject::OutlinedKey& key : *keys)
                    if (written_at(key.key, start)) return &entry;
        }
    return nullptr;
}

// The one edit that turns `text` into `fixed`: the bytes between their common
// start and end (only position numbers differ, so it never cuts a character).
nlohmann::json edit_between(const TextLines& lines, std::string_view text, std::string_view fixed) {
    std::size_t prefix = 0;
    while (prefix < text.size() && prefix < fixed.size() && text[prefix] == fixed[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < text.size() - prefix && suffix < fixed.size() - prefix &&
           text[text.size() - 1 - suffix] == fixed[fixed.size() - 1 - suffix])
        ++suffix;
    const TextRange range{lines.position_of(prefix), lines.position_of(text.size() - suffix)};
    return nlohmann::json::array({text_edit_json(range, fixed.substr(prefix, fixed.size() - suffix - prefix))});
}

// The edit of `moves`, or null when none can be made.
nlohmann::json edit_of(const DocumentContext& document, const std::vector<pins::PinMove>& moves) {
    if (moves.empty()) return nullptr;
    auto fixed = pins::fix_positions(document.text, moves);
    if (!fixed || fixed->text == document.text) return nullptr;
    return edit_between(document.lines, document.text, fixed->text);
}

}  // namespace

std::vector<nlohmann::json> pin_move_fixes(const DocumentContext& document, const nlohmann::json& diagnostic,
                                           const std::string& uri, bool every_entry) {
    const CheckedProject& project = document.project;
    if (!document.inputs.sidecar_file || !project.outline || !project.result.base) return {};
    const check::Diagnostic* known =
        matching_diagnostic(document, diagnostic, "pin-moved", *document.inputs.sidecar_file);
    const inject::OutlinedEntry* entry = known ? entry_at(*project.outline, known->start) : nullptr;
    if (!entry) return {};
    // The lock is read from disk, beside the SIDECAR file, as `check` reads it.
    const fs::path lock = document.inputs.sidecar_file->parent_path() / fs::path(pins::lock_file_name);
    auto lock_text = file_io::read_bytes(lock);
    if (!lock_text) return {};
    const pins::PinComparison comparison =
        pins::compare_pins(*project.result.base, *project.outline, *lock_text, *document.inputs.sidecar_file, lock);
    std::vector<pins::PinMove> own;
    for (const pins::PinMove& move : comparison.moves)
        if (move.list == entry->list && move.entry == entry->index) own.push_back(move);
    std::vector<nlohmann::json> fixes;
    if (auto edits = edit_of(document, own); !edits.is_null())
        fixes.push_back(quick_fix("Move the entry back under its text", uri, std::move(edits), &diagnostic));
    if (every_entry && comparison.moves.size() > own.size() && !fixes.empty())
        if (auto edits = edit_of(document, comparison.moves); !edits.is_null())
            fixes.push_back(quick_fix("Move every moved entry back under its text", uri, std::move(edits), nullptr));
    return fixes;
}

}  // namespace vellumo::cli::lsp::features
