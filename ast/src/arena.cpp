#include "vellumo/ast/arena.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "page_memory.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define VELLUMO_ARENA_REDZONES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLUMO_ARENA_REDZONES 1
#endif
#endif

#ifdef VELLUMO_ARENA_REDZONES
#include <sanitizer/asan_interface.h>
#endif

namespace vellumo::ast {

namespace {

// The first block is small, so that a small document takes little. The
// next are whole large pages (smaller blocks would each cost a page fault
// per 4 KiB), doubling up to a size past which one more block is a small
// part of what is held.
constexpr std::size_t first_block_size = std::size_t{64} << 10;
constexpr std::size_t large_page_size = std::size_t{2} << 20;
constexpr std::size_t largest_block_size = std::size_t{8} << 20;
constexpr std::size_t page_size = 4096;

#ifdef VELLUMO_ARENA_REDZONES
// Under AddressSanitizer every part is followed by bytes that stay poisoned,
// so that reading or writing past a list's end is reported as on the heap.
constexpr std::size_t redzone_size = 32;
void poison(void* start, std::size_t size) { ASAN_POISON_MEMORY_REGION(start, size); }
void unpoison(void* start, std::size_t size) { ASAN_UNPOISON_MEMORY_REGION(start, size); }
#else
constexpr std::size_t redzone_size = 0;
void poison(void*, std::size_t) {}
void unpoison(void*, std::size_t) {}
#endif

std::size_t round_up(std::size_t bytes, std::size_t step) { return (bytes + step - 1) / step * step; }

}  // namespace

Arena::Arena() : next_block_size_(first_block_size) {}

Arena::~Arena() {
    for (const Block& block : blocks_) {
        unpoison(block.start, block.size);
        unmap_pages(block.start, block.size);
    }
}

void* Arena::allocate(std::size_t bytes, std::size_t alignment) {
    if (alignment > page_size) throw std::bad_alloc();  // blocks start on a page, no further
    if (bytes > std::numeric_limits<std::size_t>::max() - large_page_size - redzone_size) throw std::bad_alloc();
    const std::size_t taken = bytes + redzone_size;
    const auto aligned = [alignment](char* at) {
        const auto address = reinterpret_cast<std::uintptr_t>(at);
        return at + (round_up(address, alignment) - address);
    };
    char* start = nullptr;
    if (next_ != nullptr && taken <= static_cast<std::size_t>(end_ - aligned(next_))) {
        start = aligned(next_);
        next_ = start + taken;
    } else {
        // A part larger than the next block gets a block of its own, and the
        // current block stays open for the parts that follow. One of half a
        // large page or more is rounded up to whole large pages (Linux places
        // a mapping of whole large pages on their boundaries, since 6.7).
        const bool own_block = taken > next_block_size_;
        const std::size_t size =
            own_block ? round_up(taken, taken >= large_page_size / 2 ? large_page_size : page_size) : next_block_size_;
        blocks_.reserve(blocks_.size() + 1);
        start = static_cast<char*>(map_pages(size));
        if (start == nullptr) throw std::bad_alloc();
        blocks_.push_back({start, size});
        poison(start, size);
        if (!own_block) {
            next_block_size_ = std::clamp(next_block_size_ * 2, large_page_size, largest_block_size);
            next_ = start + taken;
            end_ = start + size;
        }
    }
    unpoison(start, bytes);
    return start;
}

void Arena::release(void* start, std::size_t bytes) noexcept { poison(start, bytes); }

}  // namespace vellumo::ast
