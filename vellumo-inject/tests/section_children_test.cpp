// The chunked children that the driver edits must behave exactly like the
// plain vector that the public placement functions edit.

#include <gtest/gtest.h>

#include <random>

#include "chunked_children.hpp"
#include "vellumo/test_support/trees.hpp"

namespace vellumo::inject {
namespace {

using namespace vellumo::test_support;

// Every counted kind and a few that are not counted, each with a unique id.
ast::Node random_block(std::mt19937& random, int serial) {
    const std::string id = "n" + std::to_string(serial);
    switch (random() % 7) {
        case 0: return paragraph(id);
        case 1: return bullet_list(id);
        case 2: return ordered_list(id);
        // The note kind appears in two spellings so the chunked form must classify mixed case
        // exactly as the plain vector does.
        case 3: return admonition(id, "note");
        case 4: return admonition(id, "NoTe");
        case 5: return admonition(id, "info");
        default: return figure(id);
    }
}

TEST(ChunkedChildrenTest, MatchesAPlainVectorUnderRandomEdits) {
    std::mt19937 random(20240419);
    int serial = 0;
    ast::NodeList initial;
    for (int i = 0; i < 300; ++i) initial.push_back(random_block(random, serial++));

    ast::NodeList reference_nodes = initial;
    // VectorChildren edits reference_nodes in place, so that vector is what the final comparison
    // reads.
    VectorChildren reference(reference_nodes);
    ChunkedChildren chunked(initial);

    const CountedKind kinds[] = {CountedKind::paragraph, CountedKind::list, CountedKind::note_admonition};
    for (int step = 0; step < 20000; ++step) {
        ASSERT_EQ(chunked.size(), reference.size()) << "step " << step;
        const std::size_t size = reference.size();
        // Inserts take half of the steps, counted lookups a quarter and removals a quarter.
        switch (random() % 4) {
            case 0:
            case 1: {
                // Inserts cluster near the front, as repeated prepends and
                // after_paragraph = 0 entries do.
                const std::size_t position =
                    random() % 3 == 0 ? random() % (size + 1) : random() % std::min<std::size_t>(size + 1, 4);
                auto node = random_block(random, serial++);
                chunked.insert(position, node);
                reference.insert(position, std::move(node));
                break;
            }
            case 2: {
                const CountedKind kind = kinds[random() % 3];
                // n ranges up to size / 3 + 2, so some queries ask for more nodes of a kind than
                // exist and both sides must agree on the absent result.
                const std::uint64_t n = random() % (size / 3 + 3);
                ASSERT_EQ(chunked.find_counted(kind, n), reference.find_counted(kind, n)) << "step " << step;
                break;
            }
            default: {
                // An empty sequence has nothing to take, and random() % size would divide by zero.
                if (size == 0) break;
                const std::size_t first = random() % size;
                // take's second argument is the last index taken, inclusive, so length 0 removes
                // one node; length is most often 0 to 2 and sometimes up to size - first - 1,
                // keeping the last index within the sequence.
                const std::size_t length =
                    random() % 8 == 0 ? random() % (size - first) : random() % std::min<std::size_t>(size - first, 3);
                ASSERT_EQ(ids(chunked.take(first, first + length)), ids(reference.take(first, first + length)))
                    << "step " << step;
            }
        }
    }
    // release hands back every remaining node in order and leaves the chunked sequence empty.
    EXPECT_EQ(ids(chunked.release()), ids(reference_nodes));
    EXPECT_EQ(chunked.size(), 0u);
}

TEST(ChunkedChildrenTest, StartsEmptyAndGrows) {
    ChunkedChildren chunked({});
    EXPECT_EQ(chunked.size(), 0u);
    EXPECT_EQ(chunked.find_counted(CountedKind::paragraph, 0), std::nullopt);
    chunked.insert(0, paragraph("b"));
    chunked.insert(0, paragraph("a"));
    // After the two front inserts the order is a, b, so position 2 appends c at the end.
    chunked.insert(2, bullet_list("c"));
    // Paragraph 1 is b at index 1, and list 0 is c at index 2.
    EXPECT_EQ(chunked.find_counted(CountedKind::paragraph, 1), 1u);
    EXPECT_EQ(chunked.find_counted(CountedKind::list, 0), 2u);
    // take(0, 2) removes indexes 0 through 2, all three nodes, leaving the sequence empty but
    // still usable for the insert below.
    EXPECT_EQ(ids(chunked.take(0, 2)), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(chunked.size(), 0u);
    chunked.insert(0, paragraph("d"));
    EXPECT_EQ(ids(chunked.release()), std::vector<std::string>{"d"});
}

}  // namespace
}  // namespace vellumo::inject
