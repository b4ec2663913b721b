#pragma once

// The document tree that every stage passes on. The BASE AST (from the parser)
// and the FINAL AST (after the sidecar) are both a Document. Plain owned data:
// copying a Document copies the whole tree.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vellumo/ast/json_value.hpp"

namespace vellumo::ast {

// Every map keeps its keys in ascending byte order (std::less<std::string>).
using TextMap = std::map<std::string, std::string>;
using RenderHints = std::map<std::string, JsonValue>;

struct Node;

struct SourceRef {
    std::uint64_t line = 0;
    friend bool operator==(const SourceRef&, const SourceRef&) = default;
};

struct SectionNode {
    std::string number;  // as written, trailing dot included
    std::string title;
    std::uint8_t level = 0;
    std::vector<Node> children;
    std::string node_id;
    std::optional<SourceRef> source;
    std::optional<std::string> semantic_type;
    std::optional<RenderHints> render_hints;
    friend bool operator==(const SectionNode&, const SectionNode&) = default;
};

struct ListItemNode {
    std::string text;
    std::vector<ListItemNode> children;
    std::string node_id;
    friend bool operator==(const ListItemNode&, const ListItemNode&) = default;
};

struct Paragraph {
    std::string text;
    std::string node_id;
    friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

struct BulletList {
    std::vector<ListItemNode> items;
    std::string node_id;
    friend bool operator==(const BulletList&, const BulletList&) = default;
};

struct OrderedList {
    std::vector<ListItemNode> items;
    std::string node_id;
    friend bool operator==(const OrderedList&, const OrderedList&) = default;
};

struct Cover {
    std::string layout;
    TextMap fields;
    std::string node_id;
    friend bool operator==(const Cover&, const Cover&) = default;
};

struct FigureNode {
    std::string src;
    std::optional<std::string> alt;
    std::optional<std::string> caption;
    std::optional<std::string> width;
    std::optional<RenderHints> render_hints;
    std::string node_id;
    friend bool operator==(const FigureNode&, const FigureNode&) = default;
};

struct CodeBlockNode {
    std::optional<std::string> language;
    std::string content;
    std::optional<std::string> caption;
    std::optional<RenderHints> render_hints;
    std::string node_id;
    friend bool operator==(const CodeBlockNode&, const CodeBlockNode&) = default;
};

struct TableNode {
    std::string data_source;
    std::optional<std::string> caption;
    std::optional<std::vector<std::string>> columns;
    std::optional<RenderHints> render_hints;
    std::string node_id;
    friend bool operator==(const TableNode&, const TableNode&) = default;
};

struct AdmonitionNode {
    std::string level;
    std::vector<Node> children;
    std::optional<RenderHints> render_hints;
    std::string node_id;
    friend bool operator==(const AdmonitionNode&, const AdmonitionNode&) = default;
};

// The tagged union of block kinds, in declared order. The alternative types are
// distinct, so std::get / std::holds_alternative name variants by their record:
// Section = SectionNode, ListItem = ListItemNode, Figure = FigureNode, ...
struct Node {
    using Variant = std::variant<SectionNode, Paragraph, BulletList, OrderedList, ListItemNode, Cover,
                                 FigureNode, CodeBlockNode, TableNode, AdmonitionNode>;
    Variant value;

    Node() = default;
    template <typename T>
        requires std::is_constructible_v<Variant, T&&> && (!std::is_same_v<std::remove_cvref_t<T>, Node>)
    Node(T&& payload) : value(std::forward<T>(payload)) {}

    template <typename T>
    [[nodiscard]] bool is() const { return std::holds_alternative<T>(value); }
    template <typename T>
    [[nodiscard]] T* get_if() { return std::get_if<T>(&value); }
    template <typename T>
    [[nodiscard]] const T* get_if() const { return std::get_if<T>(&value); }

    friend bool operator==(const Node&, const Node&) = default;
};

// The JSON "type" tag of a node ("section", "paragraph", ...).
const char* node_type_tag(const Node& node);

struct CoverInfo {
    std::string type = "cover";
    std::string title;
    std::string subtitle;     // "" when the document has none
    std::string description;  // "" when there is none
    TextMap metadata;
    friend bool operator==(const CoverInfo&, const CoverInfo&) = default;
};

struct Document {
    std::string type = "document";
    std::optional<CoverInfo> cover;
    std::string title;
    std::optional<std::string> subtitle;
    std::optional<std::string> description;
    TextMap metadata;
    std::vector<Node> children;
    std::string node_id = "doc";
    friend bool operator==(const Document&, const Document&) = default;
};

}  // namespace vellumo::ast
