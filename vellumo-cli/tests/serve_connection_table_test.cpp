// The connections still sending their request head: deadlines from the
// first byte and for idle connections, and the caps that make room for a new
// connection by letting go of the oldest of the busiest client.

#include <gtest/gtest.h>

#include <vector>

#include "serve/http/connection_table.hpp"

namespace vellumo::cli::serve::http {
namespace {

using namespace std::chrono_literals;
using Ids = std::vector<ConnectionTable::Id>;

const ConnectionLimits limits{5s, 10s, 3, 5};
const ConnectionTable::time_point start{};

TEST(ConnectionTableTest, IdleAndHeadDeadlines) {
    ConnectionTable table(limits);
    table.admit(1, "a", start);
    table.admit(2, "a", start + 1s);
    table.note_bytes(2, start + 2s);
    table.note_bytes(2, start + 4s);  // the head deadline runs from the first byte
    EXPECT_EQ(table.next_deadline(), start + 7s);
    EXPECT_EQ(table.expire(start + 6s), Ids{});
    EXPECT_EQ(table.expire(start + 7s), Ids{2});
    EXPECT_EQ(table.next_deadline(), start + 10s);
    EXPECT_EQ(table.expire(start + 10s), Ids{1});
    EXPECT_EQ(table.size(), 0u);
    EXPECT_FALSE(table.next_deadline());
}

TEST(ConnectionTableTest, AClientAtItsCapLosesItsOldestConnection) {
    ConnectionTable table(limits);
    EXPECT_EQ(table.admit(1, "a", start), Ids{});
    EXPECT_EQ(table.admit(2, "b", start), Ids{});
    EXPECT_EQ(table.admit(3, "a", start), Ids{});
    EXPECT_EQ(table.admit(4, "a", start), Ids{});
    EXPECT_EQ(table.admit(5, "a", start), Ids{1});
    EXPECT_EQ(table.admit(6, "a", start), Ids{3});
    EXPECT_EQ(table.size(), 4u);
}

TEST(ConnectionTableTest, AFullTableLetsGoOfTheBusiestClientsOldest) {
    ConnectionTable table(limits);
    table.admit(1, "b", start);
    table.admit(2, "a", start);
    table.admit(3, "a", start);
    table.admit(4, "c", start);
    table.admit(5, "a", start);
    // Five in all: a new client's connection takes the place of a's oldest.
    EXPECT_EQ(table.admit(6, "d", start), Ids{2});
    EXPECT_EQ(table.admit(7, "d", start), Ids{3});
    // Now a, b, c and d hold 1, 1, 1 and 2: d's oldest goes.
    EXPECT_EQ(table.admit(8, "e", start), Ids{6});
    EXPECT_EQ(table.size(), 5u);
    EXPECT_EQ(table.oldest(), 1u);
}

TEST(ConnectionTableTest, RemovedConnectionsFreeTheirPlaces) {
    ConnectionTable table(limits);
    table.admit(1, "a", start);
    table.admit(2, "a", start);
    table.admit(3, "a", start);
    table.remove(1);
    table.remove(99);
    EXPECT_EQ(table.admit(4, "a", start), Ids{});
    EXPECT_EQ(table.size(), 3u);
}

}  // namespace
}  // namespace vellumo::cli::serve::http
