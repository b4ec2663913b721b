#include "vellumo/ast/document.hpp"

#include <gtest/gtest.h>

namespace vellumo::ast {
namespace {

TEST(Document, DeepCopyIsIndependentAndKeepsEmptyPresentValues) {
    Document base;
    base.subtitle = "";
    SectionNode section;
    section.children.push_back(Node(Paragraph{"text", "p-1-0"}));
    base.children.push_back(Node(section));

    Document copy = base;
    EXPECT_EQ(copy, base);
    ASSERT_TRUE(copy.subtitle.has_value());
    copy.children[0].get_if<SectionNode>()->children.clear();
    EXPECT_EQ(base.children[0].get_if<SectionNode>()->children.size(), 1u);
}

TEST(Document, MapsIgnoreInsertionOrder) {
    TextMap a, b;
    a["b"] = "1";
    a["a"] = "2";
    b["a"] = "2";
    b["b"] = "1";
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.begin()->first, "a");
}

TEST(Document, TypeTags) {
    EXPECT_STREQ(node_type_tag(Node(SectionNode{})), "section");
    EXPECT_STREQ(node_type_tag(Node(OrderedList{})), "ordered_list");
    EXPECT_STREQ(node_type_tag(Node(ListItemNode{})), "list_item");
    EXPECT_STREQ(node_type_tag(Node(AdmonitionNode{})), "admonition");
}

}  // namespace
}  // namespace vellumo::ast
