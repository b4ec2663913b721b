#pragma once

// The memory of a document: the text of its source, or its lists of nodes.
//
// An arena takes memory from the system in large blocks and hands out parts
// of them; it gives everything back at once, when its last user is gone. A
// large document's memory then comes in a few large pages instead of many
// thousands of small ones, which is most of what reading and parsing it costs.
// Memory handed back earlier is not reused: the parser builds each list at
// its final size before it places it here.
//
// Containers reach an arena through ArenaAllocator, which shares ownership of
// it: a node moved out of its document keeps the memory it lives in. Copies
// of a container are made on the ordinary heap, so two trees never share an
// arena through a copy.
//
// Threads: an arena takes no lock. A document is read and built on one thread
// (the parser's, or the preview's build thread), and whatever changes its
// containers runs on one thread at a time; reading a finished tree allocates
// nothing, so any number of threads may read it at once.

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellumo::ast {

class Arena {
public:
    Arena();
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // `bytes` of memory aligned to `alignment` (a power of two up to 4096).
    // Throws std::bad_alloc when the system has no more to give.
    [[nodiscard]] void* allocate(std::size_t bytes, std::size_t alignment);

    // Marks a part as given back. Its memory stays the arena's until the
    // arena goes; under AddressSanitizer any later use of it is reported.
    void release(void* start, std::size_t bytes) noexcept;

private:
    struct Block {
        void* start;
        std::size_t size;
    };

    std::vector<Block> blocks_;
    std::size_t next_block_size_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

// A standard allocator over an arena, or over the ordinary heap when it has
// none (as when default-constructed).
template <typename T>
class ArenaAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    ArenaAllocator() noexcept = default;
    explicit ArenaAllocator(std::shared_ptr<Arena> arena) noexcept : arena_(std::move(arena)) {}
    // No move operations: an allocator that is moved from must still equal
    // the one moved to, so a move copies.
    ArenaAllocator(const ArenaAllocator&) noexcept = default;
    ArenaAllocator& operator=(const ArenaAllocator&) noexcept = default;
    template <typename U>
    ArenaAllocator(const ArenaAllocator<U>& other) noexcept : arena_(other.arena()) {}

    [[nodiscard]] T* allocate(std::size_t count) {
        if (!arena_) return std::allocator<T>().allocate(count);
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(arena_->allocate(count * sizeof(T), alignof(T)));
    }
    void deallocate(T* start, std::size_t count) noexcept {
        if (arena_) {
            arena_->release(start, count * sizeof(T));
        } else {
            std::allocator<T>().deallocate(start, count);
        }
    }

    // A copied container lives on the heap, whatever its original uses.
    [[nodiscard]] ArenaAllocator select_on_container_copy_construction() const { return {}; }

    [[nodiscard]] const std::shared_ptr<Arena>& arena() const noexcept { return arena_; }

    template <typename U>
    friend bool operator==(const ArenaAllocator& a, const ArenaAllocator<U>& b) noexcept {
        return a.arena_ == b.arena();
    }

private:
    std::shared_ptr<Arena> arena_;
};

template <typename T>
using ArenaVector = std::vector<T, ArenaAllocator<T>>;

}  // namespace vellumo::ast
