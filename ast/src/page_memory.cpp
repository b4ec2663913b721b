#include "page_memory.hpp"

#ifdef _WIN32
// The tree's library stands below the platform layer (platform/), so it names
// the Windows API itself, without its rarely used parts and the min and max
// macros.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace vellumo::ast {

#ifdef _WIN32

// Large pages need a privilege that programs seldom have: plain pages here.
void* map_pages(std::size_t bytes) noexcept {
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void unmap_pages(void* start, std::size_t) noexcept { VirtualFree(start, 0, MEM_RELEASE); }

#else

namespace {

constexpr std::size_t large_page_size = std::size_t{2} << 20;

}  // namespace

void* map_pages(std::size_t bytes) noexcept {
    void* const start = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    // Only advice: where the system has no large pages to give, the block
    // works the same with small ones.
    if (bytes >= large_page_size) madvise(start, bytes, MADV_HUGEPAGE);
#endif
    return start;
}

void unmap_pages(void* start, std::size_t bytes) noexcept { munmap(start, bytes); }

#endif

}  // namespace vellumo::ast
