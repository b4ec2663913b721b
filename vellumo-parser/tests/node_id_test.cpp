/*
 * Pins the node-id scheme: make_node_id joins a prefix and its non-empty parts with "-" and turns
 * each space into "_", and each per-kind helper builds its id on that join.
 */
#include "sections.hpp"

#include <gtest/gtest.h>

namespace vellumo::parser {
namespace {

// Skipped empty parts leave no doubled dash, and with no parts left the id is the bare prefix.
// Each space becomes one underscore, leading and trailing ones included.
TEST(NodeId, DropsEmptyPartsReplacesSpacesAndJoins) {
    EXPECT_EQ(make_node_id("sec", {"2.3"}), "sec-2.3");
    EXPECT_EQ(make_node_id("li", {"1.", "b0", "4"}), "li-1.-b0-4");
    EXPECT_EQ(make_node_id("p", {"", "a b", "", "c"}), "p-a_b-c");
    EXPECT_EQ(make_node_id("p", {"", ""}), "p");
    EXPECT_EQ(make_node_id("doc", {}), "doc");
    EXPECT_EQ(make_node_id("x", {" two  spaces "}), "x-_two__spaces_");
}

// Item ids put "b" or "o" before the list index to tell bullet lists from ordered ones, as in
// "li-1.-b0-2".
TEST(NodeId, SchemeOfEveryNodeKind) {
    EXPECT_EQ(section_id("1.2"), "sec-1.2");
    EXPECT_EQ(paragraph_id("1.", 0), "p-1.-0");
    EXPECT_EQ(bullet_list_id("1.", 0), "bl-1.-0");
    EXPECT_EQ(ordered_list_id("1.", 1), "ol-1.-1");
    EXPECT_EQ(bullet_item_id("1.", 0, 2), "li-1.-b0-2");
    EXPECT_EQ(ordered_item_id("2.2", 1, 0), "li-2.2-o1-0");
}

}  // namespace
}  // namespace vellumo::parser
