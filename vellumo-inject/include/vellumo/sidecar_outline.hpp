#pragma once

// Where each entry of a SIDECAR text is written: the places that diagnostics
// point at, and the bytes of each target position, so that a position can be
// rewritten without touching any other byte. Read from the YAML reader's
// events with their marks, apart from the injector, which never needs them.
// For the program's own diagnostics (`check`): not installed with the library.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellumo/error.hpp"

namespace vellumo::inject {

// A place in the SIDECAR text: 1-based line and column, the column counted in
// characters (a byte order mark is none), and the byte offset in the text.
struct SidecarPlace {
    std::size_t line = 0;
    std::size_t column = 0;
    std::size_t offset = 0;
    friend bool operator==(const SidecarPlace&, const SidecarPlace&) = default;
};

// A run of bytes of the SIDECAR text, [begin, end).
struct ByteSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const ByteSpan&, const ByteSpan&) = default;
};

// One key of an entry or of its target, as written.
struct OutlinedKey {
    std::string name;
    SidecarPlace key;    // where the key is written
    SidecarPlace value;  // where its value starts (an anchor or tag included)
    friend bool operator==(const OutlinedKey&, const OutlinedKey&) = default;
};

// One position number of an entry's target: after_block, after_paragraph,
// before_paragraph, after_list, after_note, start_block / end_block,
// from_block / to_block, start_node / end_node, from_node / to_node.
struct OutlinedPosition {
    std::string key;
    std::uint64_t value = 0;
    SidecarPlace place;  // where the value is written
    // The bytes of the number itself (inside the quotes of a quoted one), when
    // replacing them changes this position and nothing else. None when the
    // value is reached through an anchor that is used more than once, holds
    // escapes, or is a block scalar.
    std::optional<ByteSpan> digits;
    friend bool operator==(const OutlinedPosition&, const OutlinedPosition&) = default;
};

// One entry of the `reclassify` or `injections` list.
struct OutlinedEntry {
    std::string_view list;                 // "reclassify" or "injections"
    std::size_t index = 0;                 // its position in the list, from 0
    SidecarPlace place;                    // where the entry is written
    std::vector<OutlinedKey> keys;         // the entry's keys in written order
    std::vector<OutlinedKey> target_keys;  // the target's keys in written order
    // The values as the injector reads them, each where it is text (or a
    // number for the positions); a key written twice counts once, as its last.
    std::optional<std::string> type;
    std::optional<std::string> id;
    std::optional<std::string> level;
    std::optional<std::string> section;
    bool prepend = false;
    std::vector<OutlinedPosition> positions;  // in written order; a null position is none
    // The level of the admonition that the entry makes or wraps (its `level`,
    // else its type's default), or none when its type makes no admonition.
    std::optional<std::string> admonition_level;

    // The key `name` of the entry, else of its target (its last occurrence), or none.
    [[nodiscard]] const OutlinedKey* find_key(std::string_view name) const;
    // The position `key`, or none.
    [[nodiscard]] const OutlinedPosition* position(std::string_view key) const;

    friend bool operator==(const OutlinedEntry&, const OutlinedEntry&) = default;
};

// The entries of both lists, each in file order. The lists are found as the
// injector finds them: a top-level key, else a key of the top-level
// `structure` mapping; a key written twice counts as its last.
struct SidecarOutline {
    std::vector<OutlinedEntry> reclassify;
    std::vector<OutlinedEntry> injections;
    friend bool operator==(const SidecarOutline&, const SidecarOutline&) = default;
};

// The outline of a SIDECAR text. Fails with the injector's own error where the
// injector cannot read the text; entries of the wrong shape are outlined as
// far as they go.
[[nodiscard]] Result<SidecarOutline> outline_sidecar(std::string_view text);

}  // namespace vellumo::inject
