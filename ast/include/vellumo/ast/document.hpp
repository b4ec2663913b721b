#pragma once

// The document tree that every stage passes on. The BASE AST (from the parser)
// and the FINAL AST (after the sidecar) are both a Document. Plain values:
// copying a Document copies the whole tree, except that the texts of its
// paragraphs and list items (SharedText) share their unchanging bytes.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "vellumo/ast/arena.hpp"
#include "vellumo/ast/shared_text.hpp"

namespace vellumo::ast {

// A JSON-shaped value as held in render hints. Numbers keep their kind:
// unsigned integers, signed integers (negative values only) and doubles are
// written differently (2, -3, 2.0).
struct JsonValue {
    using Null = std::monostate;
    using Array = std::vector<JsonValue>;
    using Object = std::map<std::string, JsonValue>;  // ascending byte order of keys
    using Storage = std::variant<Null, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object>;

    Storage value;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : value(b) {}
    JsonValue(std::uint64_t n) : value(n) {}
    JsonValue(std::int64_t n) : value(n) {}
    JsonValue(int n) : value(n < 0 ? Storage(std::int64_t{n}) : Storage(std::uint64_t(n))) {}
    JsonValue(double d) : value(d) {}
    JsonValue(std::string s) : value(std::move(s)) {}
    JsonValue(const char* s) : value(std::string(s)) {}
    JsonValue(Array a) : value(std::move(a)) {}
    JsonValue(Object o) : value(std::move(o)) {}

    friend bool operator==(const JsonValue&, const JsonValue&) = default;
};

// Every map keeps its keys in ascending byte order (std::less<std::string>).
using TextMap = std::map<std::string, std::string>;
using RenderHints = std::map<std::string, JsonValue>;

class Node;
struct ListItemNode;

// The lists of a tree. The parser places them in the document's Arena, all
// but the document's own list of sections; lists made elsewhere (by default)
// are on the heap.
using NodeList = ArenaVector<Node>;
using ItemList = ArenaVector<ListItemNode>;

struct SourceRef {
    std::uint64_t line = 0;
    friend bool operator==(const SourceRef&, const SourceRef&) = default;
};

struct SectionNode {
    std::string number;  // as written, trailing dot included
    std::string title;
    std::uint8_t level = 0;
    NodeList children;
    std::string node_id;
    std::optional<SourceRef> source;
    std::optional<std::string> semantic_type;
    std::optional<RenderHints> render_hints;
    friend bool operator==(const SectionNode&, const SectionNode&) = default;
};

struct ListItemNode {
    SharedText text;
    ItemList children;
    std::string node_id;
    friend bool operator==(const ListItemNode&, const ListItemNode&) = default;
};

struct Paragraph {
    SharedText text;
    std::string node_id;
    friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

struct BulletList {
    ItemList items;
    std::string node_id;
    friend bool operator==(const BulletList&, const BulletList&) = default;
};

struct OrderedList {
    ItemList items;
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
    NodeList children;
    std::optional<RenderHints> render_hints;
    std::string node_id;
    friend bool operator==(const AdmonitionNode&, const AdmonitionNode&) = default;
};

// A node kind kept behind a pointer, so that the large and the rare kinds do
// not make every node as large as they are. A plain value all the same: copies
// are deep and == compares the pointees. The record is on the heap, or in an
// arena that the box keeps alive (as the parser places sections); copies are
// on the heap. A moved-from box is empty and may only be assigned to or
// destroyed.
template <typename T>
class Boxed {
public:
    Boxed() : payload_(new T()) {}
    explicit Boxed(const T& payload) : payload_(new T(payload)) {}
    explicit Boxed(T&& payload) : payload_(new T(std::move(payload))) {}
    Boxed(T&& payload, std::shared_ptr<Arena> arena)
        : payload_(arena ? new(arena->allocate(sizeof(T), alignof(T))) T(std::move(payload))
                         : new T(std::move(payload))),
          arena_(std::move(arena)) {}
    Boxed(const Boxed& other) : Boxed(*other.payload_) {}
    Boxed(Boxed&& other) noexcept : payload_(std::exchange(other.payload_, nullptr)), arena_(std::move(other.arena_)) {}
    Boxed& operator=(const Boxed& other) {
        if (this != &other) *this = Boxed(other);
        return *this;
    }
    Boxed& operator=(Boxed&& other) noexcept {
        if (this != &other) {
            // Taken before the old record goes: `other` may live inside it.
            T* const payload = std::exchange(other.payload_, nullptr);
            std::shared_ptr<Arena> arena = std::move(other.arena_);
            release();
            payload_ = payload;
            arena_ = std::move(arena);
        }
        return *this;
    }
    ~Boxed() { release(); }

    [[nodiscard]] T& get() { return *payload_; }
    [[nodiscard]] const T& get() const { return *payload_; }

    friend bool operator==(const Boxed& a, const Boxed& b) { return *a.payload_ == *b.payload_; }

private:
    void release() noexcept {
        if (payload_ == nullptr) return;
        if (arena_) {
            payload_->~T();  // the arena gives the memory back with all of its own
            arena_->release(payload_, sizeof(T));
        } else {
            delete payload_;
        }
        payload_ = nullptr;
    }

    T* payload_ = nullptr;
    std::shared_ptr<Arena> arena_;
};

namespace detail {

// How a node kind is stored in a Node: paragraphs and lists (the bulk of a
// document) inline, everything else boxed.
template <typename T>
struct NodeStorage {
    using type = Boxed<T>;
};
template <>
struct NodeStorage<Paragraph> {
    using type = Paragraph;
};
template <>
struct NodeStorage<BulletList> {
    using type = BulletList;
};
template <>
struct NodeStorage<OrderedList> {
    using type = OrderedList;
};

template <typename T>
T& unbox(T& payload) {
    return payload;
}
template <typename T>
const T& unbox(const T& payload) {
    return payload;
}
template <typename T>
T& unbox(Boxed<T>& payload) {
    return payload.get();
}
template <typename T>
const T& unbox(const Boxed<T>& payload) {
    return payload.get();
}

}  // namespace detail

template <typename T>
concept NodeKind = std::is_same_v<T, SectionNode> || std::is_same_v<T, Paragraph> || std::is_same_v<T, BulletList> ||
                   std::is_same_v<T, OrderedList> || std::is_same_v<T, ListItemNode> || std::is_same_v<T, Cover> ||
                   std::is_same_v<T, FigureNode> || std::is_same_v<T, CodeBlockNode> || std::is_same_v<T, TableNode> ||
                   std::is_same_v<T, AdmonitionNode>;

// One block of the tree: a section, paragraph, bullet list, ordered list, list
// item, cover, figure, code block, table or admonition (in this order, which
// `index` reports). Kinds are named by their record: is<SectionNode>(),
// get_if<Paragraph>(), as<FigureNode>(); visit calls a function with the record.
class Node {
public:
    Node() = default;
    // Constrained to the node kinds, so it never takes a Node in place of the
    // copy or move constructor (the check does not read requires-clauses).
    template <typename T>
        requires NodeKind<std::remove_cvref_t<T>>
    Node(T&& payload)  // NOLINT(bugprone-forwarding-reference-overload)
        : value_(std::in_place_type<Stored<std::remove_cvref_t<T>>>, std::forward<T>(payload)) {}
    // A node of a boxed kind from its box (as placed in an arena).
    template <NodeKind T>
        requires std::is_same_v<typename detail::NodeStorage<T>::type, Boxed<T>>
    Node(Boxed<T> box) : value_(std::in_place_type<Boxed<T>>, std::move(box)) {}

    [[nodiscard]] std::size_t index() const { return value_.index(); }

    template <NodeKind T>
    [[nodiscard]] bool is() const {
        return std::holds_alternative<Stored<T>>(value_);
    }
    template <NodeKind T>
    [[nodiscard]] T* get_if() {
        auto* stored = std::get_if<Stored<T>>(&value_);
        return stored ? &detail::unbox(*stored) : nullptr;
    }
    template <NodeKind T>
    [[nodiscard]] const T* get_if() const {
        const auto* stored = std::get_if<Stored<T>>(&value_);
        return stored ? &detail::unbox(*stored) : nullptr;
    }
    // The record of a node known to be of kind T (std::bad_variant_access otherwise).
    template <NodeKind T>
    [[nodiscard]] T& as() {
        return detail::unbox(std::get<Stored<T>>(value_));
    }
    template <NodeKind T>
    [[nodiscard]] const T& as() const {
        return detail::unbox(std::get<Stored<T>>(value_));
    }

    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) {
        return std::visit([&](auto& stored) -> decltype(auto) { return visitor(detail::unbox(stored)); }, value_);
    }
    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit([&](const auto& stored) -> decltype(auto) { return visitor(detail::unbox(stored)); }, value_);
    }

    static constexpr std::size_t kind_count = 10;

    friend bool operator==(const Node&, const Node&) = default;

private:
    template <typename T>
    using Stored = typename detail::NodeStorage<T>::type;
    using Variant =
        std::variant<Stored<SectionNode>, Paragraph, BulletList, OrderedList, Stored<ListItemNode>, Stored<Cover>,
                     Stored<FigureNode>, Stored<CodeBlockNode>, Stored<TableNode>, Stored<AdmonitionNode>>;
    static_assert(std::variant_size_v<Variant> == kind_count);
    Variant value_;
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
    NodeList children;
    std::string node_id = "doc";
    friend bool operator==(const Document&, const Document&) = default;
};

}  // namespace vellumo::ast
