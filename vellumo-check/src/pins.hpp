#pragma once

// Pins: the text each SIDECAR entry was placed against, kept in a lock file
// beside the SIDECAR, so that `check` can tell when an edit of the source has
// moved, changed or removed it, and `check --fix` can move the entry after it.
//
// An entry's target counts blocks of its section, so it is pinned to the
// block at that count as the injector finds it: the block it follows
// (after_block, after_paragraph, after_list, after_note), the paragraph it
// precedes (before_paragraph), the section's heading (prepend), or the first
// and last block of the range it wraps. Entries are simulated in the
// injector's order (reclassify first, then injections, each in file order),
// so a block placed by an earlier entry is counted where the injector counts
// it, and an entry placed against such a block is pinned to that entry. An
// entry that is appended, or whose target cannot be found, has no pin.
//
// A pinned block is kept as its kind, its opening characters and a 64-bit
// FNV-1a hash of its whole text (16 hex digits). The lock file is plain YAML:
//
//   # placements.lock: the text each SIDECAR entry was placed against. ...
//   version: 1
//   entries:
//     - list: injections
//       index: 3
//       type: "code_block"
//       id: "install"               (only when the entry has one)
//       section: "1.2"
//       target: {after_paragraph: 2}
//       after: {kind: "paragraph", opening: "Run the installer as root", hash: "6f1c..."}
//
// with `before`, `heading`, or `first` and `last` in place of `after`. Records
// come in the injector's order, one key per line, so a change of the SIDECAR
// or of the source changes only the lines of the entries it concerns.
//
// A lock is compared with the current BASE tree entry by entry; an entry is
// matched to its record by id (within its list), else by list, index and type:
//   pin-moved    (warning) the pinned text is at another place of the section;
//                the hint gives the new position, and --fix writes it
//   pin-changed  (note)    the pinned text is gone, and a block of its kind
//                stands at the entry's position: edited in place
//   pin-lost     (warning) the pinned text is nowhere in the section any more
//   pin-missing  (note)    the entry has no record (added or renumbered since
//                the lock was written, or its target changed)
// Each is placed at the entry's line in the SIDECAR (at the position's key
// where there is one).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellumo/ast/document.hpp"
#include "vellumo/check.hpp"
#include "vellumo/error.hpp"
#include "vellumo/sidecar_outline.hpp"

namespace vellumo::check::pins {

// The name of the lock file, in the SIDECAR's directory.
inline constexpr std::string_view lock_file_name = "placements.lock";

// The lock text that pins every entry of `outline` to the blocks of `base`
// (the BASE tree, before the SIDECAR is applied).
[[nodiscard]] std::string write_lock(const ast::Document& base, const inject::SidecarOutline& outline);

// A position number to rewrite: the entry's `key` becomes `to`.
struct PinMove {
    std::string list;  // "reclassify" or "injections"
    std::size_t entry = 0;
    std::string key;  // "after_block", "start_block", ...
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    friend bool operator==(const PinMove&, const PinMove&) = default;
};

struct PinComparison {
    std::vector<Diagnostic> diagnostics;  // in the injector's order of the entries
    std::vector<PinMove> moves;           // the rewrites that put every moved entry back after its text
};

// Compares the lock text with `base` and the SIDECAR's entries. The
// diagnostics name `sidecar_path`; a lock that cannot be read is one
// `pin-lock` error naming `lock_path`.
[[nodiscard]] PinComparison compare_pins(const ast::Document& base, const inject::SidecarOutline& outline,
                                         std::string_view lock_text, const std::filesystem::path& sidecar_path,
                                         const std::filesystem::path& lock_path);

struct FixedSidecar {
    std::string text;
    std::vector<PinMove> skipped;  // the moves whose number cannot be rewritten in place (see OutlinedPosition)
};

// The SIDECAR text with the position numbers of `moves` rewritten, every other
// byte as it was: only the digits of each number change, in the number's own
// base and with its quotes. A move whose number is not written `from` any more
// is skipped, as is one whose number is shared through an anchor, escaped or a
// block scalar. Fails where the text cannot be read as a SIDECAR.
[[nodiscard]] Result<FixedSidecar> fix_positions(std::string_view sidecar_text, const std::vector<PinMove>& moves);

}  // namespace vellumo::check::pins
