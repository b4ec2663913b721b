#include "vellumo/ast/document.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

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

TEST(SharedText, ComparesByCharactersWhereverTheyAreStored) {
    const auto store = std::make_shared<const std::string>("one two");
    const SharedText part(store, std::string_view(*store).substr(4));
    EXPECT_EQ(part, SharedText("two"));
    EXPECT_EQ(part, "two");
    EXPECT_EQ(part, std::string("two"));
    EXPECT_EQ(part, std::string_view("two"));
    EXPECT_NE(part, "one");
    EXPECT_EQ(SharedText(), "");
    EXPECT_TRUE(SharedText().empty());
    std::ostringstream printed;
    printed << part;
    EXPECT_EQ(printed.str(), "two");
}

// A text keeps its store: neither the store's first owner nor the node the
// text was copied from going away leaves it pointing at freed bytes (the
// sanitizer build would report it).
TEST(SharedText, KeepsItsStoreAlive) {
    auto store = std::make_shared<const std::string>("a paragraph of the source");
    Paragraph copied;
    {
        Paragraph original{SharedText(store, std::string_view(*store).substr(2, 9)), "p-1-0"};
        store.reset();
        copied = original;
    }
    EXPECT_EQ(copied.text, "paragraph");
    EXPECT_EQ(copied.text.str(), "paragraph");
}

TEST(SharedText, AMovedFromTextIsEmpty) {
    SharedText from("text of its own");
    SharedText to = std::move(from);
    EXPECT_EQ(to, "text of its own");
    EXPECT_TRUE(from.empty());
    SharedText assigned;
    assigned = std::move(to);
    EXPECT_TRUE(to.empty());
    EXPECT_EQ(assigned, "text of its own");
}

// A node takes the place of the node that holds it (the sanitizer build
// would report the held node being read after its holder is gone).
TEST(Document, ANodeReplacedByItsOwnChildKeepsTheChild) {
    SectionNode inner;
    inner.title = "the inner section, with a title longer than a short string";
    SectionNode outer_section;
    outer_section.children.push_back(Node(std::move(inner)));
    Node outer(std::move(outer_section));
    outer = std::move(outer.as<SectionNode>().children.at(0));
    EXPECT_EQ(outer.as<SectionNode>().title, "the inner section, with a title longer than a short string");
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
