#include "memory_tuning.hpp"

#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ on glibc systems

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vellumo::cli {

#if defined(__linux__) && defined(__GLIBC__)

namespace {

// Room the heap grows by at once. Untouched pages cost no memory.
constexpr std::size_t kHeapReserve = std::size_t{256} << 20;
// The allocator's own step (M_TOP_PAD's default).
constexpr int kDefaultTopPad = 128 << 10;
// The largest threshold the allocator accepts (32 MiB on 64-bit systems).
constexpr int kLargestHeapBlock = 32 << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

}  // namespace

void tune_memory_for_large_documents() {
    // Every block on the one heap (no separate mappings that are faulted in
    // afresh after each vector growth), never trimmed back, so that the range
    // advised below stays the heap.
    // Sanitizer runtimes refuse (return 0): their allocators are their own.
    if (mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock) == 0) return;
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // A block larger than the free room grows the heap by the reserve at once;
    // its start marks where the fresh part of the heap begins. Later growth
    // asks for no more than it needs again, so that a process limited in
    // address space still runs when the reserve was refused.
    mallopt(M_TOP_PAD, static_cast<int>(kHeapReserve));
    void* const probe = std::malloc(std::size_t{1} << 20);
    mallopt(M_TOP_PAD, kDefaultTopPad);
    if (probe == nullptr) return;
    const auto start = (reinterpret_cast<std::uintptr_t>(probe) + kHugePage - 1) & ~(kHugePage - 1);
    std::free(probe);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
    if (start >= end) return;
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

#else

void tune_memory_for_large_documents() {}

#endif

}  // namespace vellumo::cli
