#pragma once

// The inside of a JSON string literal, written straight into a buffer: the
// writer of the trees' JSON reserves room once per text and copies plain runs
// whole, several bytes per store.

#include <cstddef>
#include <string_view>

namespace vellumo::ast::json {

// The most bytes one byte of text becomes in a JSON string ("\u001f").
inline constexpr std::size_t max_escaped_size = 6;

// Writes `text` at `out` as the inside of a JSON string: control characters,
// '"' and '\\' escaped (the usual control characters by their short forms),
// every other byte as it is. `out` must have room for max_escaped_size bytes
// per byte of `text`; bytes past the returned end, within that room, may have
// been overwritten.
char* write_escaped(char* out, std::string_view text);

}  // namespace vellumo::ast::json
