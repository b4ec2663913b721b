#include "vellumo/ast/arena.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "vellumo/ast/document.hpp"

namespace vellumo::ast {
namespace {

// Parts of every size, small ones filling blocks and large ones taking blocks
// of their own, are aligned, writable and never overlap.
TEST(Arena, PartsAreAlignedAndApart) {
    Arena arena;
    struct Part {
        char* start;
        std::size_t size;
    };
    std::vector<Part> parts;
    const std::size_t sizes[] = {1, 7, 16, 100, 4096, 70'000, 1'500'000, 3, 5'000'000, 64};
    for (int round = 0; round < 3; ++round) {
        for (const std::size_t size : sizes) {
            const std::size_t alignment = std::size_t{1} << (parts.size() % 5);  // 1 to 16
            auto* start = static_cast<char*>(arena.allocate(size, alignment));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % alignment, 0u);
            std::memset(start, round, size);
            parts.push_back({start, size});
        }
    }
    std::set<std::pair<std::uintptr_t, std::uintptr_t>> spans;
    for (const Part& part : parts)
        spans.insert(
            {reinterpret_cast<std::uintptr_t>(part.start), reinterpret_cast<std::uintptr_t>(part.start) + part.size});
    std::uintptr_t previous_end = 0;
    for (const auto& [begin, end] : spans) {
        EXPECT_GE(begin, previous_end);
        previous_end = end;
    }
}

// A list in an arena keeps the arena alive; its copy is on the heap, and a
// move takes the arena along.
TEST(ArenaAllocator, ListsShareTheArenaOnlyWhenMoved) {
    auto arena = std::make_shared<Arena>();
    const std::weak_ptr<Arena> watched = arena;
    {
        NodeList placed{ArenaAllocator<Node>(std::move(arena))};
        placed.push_back(Node(Paragraph{"kept", "p-1-0"}));

        const NodeList copied = placed;
        EXPECT_EQ(copied.get_allocator().arena(), nullptr);
        EXPECT_EQ(copied, placed);

        NodeList moved = std::move(placed);
        EXPECT_EQ(moved.get_allocator().arena(), watched.lock());
        EXPECT_EQ(moved.at(0).as<Paragraph>().text, "kept");

        NodeList assigned;
        assigned = std::move(moved);
        EXPECT_EQ(assigned.get_allocator().arena(), watched.lock());
        assigned = copied;  // copy assignment keeps the target's arena
        EXPECT_EQ(assigned.get_allocator().arena(), watched.lock());
        EXPECT_EQ(assigned, copied);
        EXPECT_FALSE(watched.expired());
    }
    EXPECT_TRUE(watched.expired());
}

// A section placed in an arena keeps it alive for as long as the node lives,
// wherever the node is moved; a copy of it is on the heap.
TEST(ArenaAllocator, APlacedSectionKeepsItsArena) {
    auto arena = std::make_shared<Arena>();
    const std::weak_ptr<Arena> watched = arena;
    SectionNode section;
    section.title = "a title longer than a short string holds";
    Node placed(Boxed<SectionNode>(std::move(section), std::move(arena)));
    const Node copied = placed;
    Node moved = std::move(placed);
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(moved, copied);
    moved = copied;  // the placed record is destroyed; the copy's copy is on the heap
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(moved.as<SectionNode>().title, "a title longer than a short string holds");
}

#if defined(__SANITIZE_ADDRESS__)
#define VELLUMO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLUMO_TEST_ASAN 1
#endif
#endif

#ifdef VELLUMO_TEST_ASAN
// Reading past a part's end, or a part given back, is reported as on the heap.
TEST(ArenaDeathTest, ReadingPastAPartOrAPartGivenBackIsReported) {
    Arena arena;
    auto* part = static_cast<volatile char*>(arena.allocate(24, 8));
    static_cast<void>(arena.allocate(24, 8));
    EXPECT_DEATH(static_cast<void>(part[24]), "use-after-poison");
    arena.release(const_cast<char*>(part), 24);
    EXPECT_DEATH(static_cast<void>(part[0]), "use-after-poison");
}
#endif

}  // namespace
}  // namespace vellumo::ast
