#pragma once

// Memory taken straight from the operating system in whole pages, for the
// large blocks of a document's arena.

#include <cstddef>

namespace vellumo::ast {

// `bytes` of zeroed memory, page-aligned, or nullptr when the system refuses.
// On Linux a block of 2 MiB or more is asked to be backed by 2 MiB pages,
// each of which costs one page fault where 4 KiB pages cost 512.
[[nodiscard]] void* map_pages(std::size_t bytes) noexcept;

// Gives back a block from map_pages, with the size it was asked with.
void unmap_pages(void* start, std::size_t bytes) noexcept;

}  // namespace vellumo::ast
