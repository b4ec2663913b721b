/*
 * Builds, straight from a tree, the JSON value that the tree's AST JSON text should parse back to,
 * and compares two parsed values exactly. expected_json walks the document through from_node,
 * NodeConverter and the list, map and hint helpers. It inserts keys in the fixed order each node
 * kind uses and leaves out absent optionals, and ordered_json keeps that insertion order.
 * first_difference recurses through compare with a slash-separated path and stops at the first
 * mismatch of kind, key order, length or value. has_finite_double walks the same tree but looks
 * only at render hints.
 */
#include "json_expectation.hpp"

#include <cmath>
#include <cstring>
#include <variant>

namespace vellumo::fuzz {

namespace {

using Json = nlohmann::ordered_json;

Json object() { return Json::object(); }

Json from_value(const ast::JsonValue& value);

// Also converts JSON objects nested inside hint values, because ValueConverter hands those to it
// as the same map shape.
Json from_hints(const ast::RenderHints& hints) {
    Json out = object();
    for (const auto& [key, value] : hints) out[key] = from_value(value);
    return out;
}

// Maps each alternative of a hint value to its own JSON kind; unsigned and signed integers stay
// distinct kinds, which compare later insists on.
struct ValueConverter {
    Json operator()(std::monostate) const { return nullptr; }
    Json operator()(bool b) const { return b; }
    Json operator()(std::uint64_t n) const { return n; }
    Json operator()(std::int64_t n) const { return n; }
    Json operator()(double d) const {
        // JSON has no token for NaN or the infinities, so such hints are expected as null: a hint
        // of +inf becomes null.
        if (!std::isfinite(d)) return nullptr;
        return d;
    }
    Json operator()(const std::string& s) const { return s; }
    Json operator()(const ast::JsonValue::Array& array) const {
        Json out = Json::array();
        for (const auto& element : array) out.push_back(from_value(element));
        return out;
    }
    Json operator()(const ast::JsonValue::Object& map) const { return from_hints(map); }
};

Json from_value(const ast::JsonValue& value) { return std::visit(ValueConverter{}, value.value); }

Json from_text_map(const ast::TextMap& map) {
    Json out = object();
    for (const auto& [key, value] : map) out[key] = value;
    return out;
}

void put_optional(Json& out, const char* key, const std::optional<std::string>& text) {
    if (text) out[key] = *text;
}

void put_optional_hints(Json& out, const std::optional<ast::RenderHints>& hints) {
    if (hints) out["render_hints"] = from_hints(*hints);
}

// out is taken by value so a caller can pass an object already holding keys; NodeConverter passes
// one holding only "type", giving the order type, text, children, node_id. children is omitted
// when empty, and nested items start from a fresh object with no "type" key.
Json from_item_fields(const ast::ListItemNode& item, Json out) {
    out["text"] = item.text;
    if (!item.children.empty()) {
        Json children = Json::array();
        for (const auto& child : item.children) children.push_back(from_item_fields(child, object()));
        out["children"] = std::move(children);
    }
    out["node_id"] = item.node_id;
    return out;
}

Json from_items(const ast::ItemList& items) {
    Json out = Json::array();
    for (const auto& item : items) out.push_back(from_item_fields(item, object()));
    return out;
}

Json from_nodes(const ast::NodeList& nodes);

// Fills the object from_node has started, which holds only "type"; each overload writes its keys
// in the order compare demands, so reordering these lines changes what counts as a match.
struct NodeConverter {
    Json& out;

    void operator()(const ast::SectionNode& s) const {
        out["number"] = s.number;
        out["title"] = s.title;
        out["level"] = static_cast<std::uint64_t>(s.level);
        out["children"] = from_nodes(s.children);
        out["node_id"] = s.node_id;
        // source is written as a one-key object {"line": n}, and only when the section has one.
        if (s.source) out["source"] = Json{{"line", s.source->line}};
        put_optional(out, "semantic_type", s.semantic_type);
        put_optional_hints(out, s.render_hints);
    }
    void operator()(const ast::Paragraph& p) const {
        out["text"] = p.text;
        out["node_id"] = p.node_id;
    }
    void operator()(const ast::BulletList& l) const {
        out["items"] = from_items(l.items);
        out["node_id"] = l.node_id;
    }
    void operator()(const ast::OrderedList& l) const {
        out["items"] = from_items(l.items);
        out["node_id"] = l.node_id;
    }
    // out is moved in rather than replaced by a fresh object, so the result still begins with the
    // "type" key.
    void operator()(const ast::ListItemNode& item) const { out = from_item_fields(item, std::move(out)); }
    void operator()(const ast::Cover& c) const {
        out["layout"] = c.layout;
        out["fields"] = from_text_map(c.fields);
        out["node_id"] = c.node_id;
    }
    void operator()(const ast::FigureNode& f) const {
        out["src"] = f.src;
        put_optional(out, "alt", f.alt);
        put_optional(out, "caption", f.caption);
        put_optional(out, "width", f.width);
        put_optional_hints(out, f.render_hints);
        out["node_id"] = f.node_id;
    }
    void operator()(const ast::CodeBlockNode& c) const {
        put_optional(out, "language", c.language);
        out["content"] = c.content;
        put_optional(out, "caption", c.caption);
        put_optional_hints(out, c.render_hints);
        out["node_id"] = c.node_id;
    }
    void operator()(const ast::TableNode& t) const {
        out["data_source"] = t.data_source;
        put_optional(out, "caption", t.caption);
        // columns is written as an array of strings whenever present, even when empty.
        if (t.columns) out["columns"] = *t.columns;
        put_optional_hints(out, t.render_hints);
        out["node_id"] = t.node_id;
    }
    void operator()(const ast::AdmonitionNode& a) const {
        out["level"] = a.level;
        out["children"] = from_nodes(a.children);
        put_optional_hints(out, a.render_hints);
        out["node_id"] = a.node_id;
    }
};

Json from_node(const ast::Node& node) {
    Json out = object();
    out["type"] = ast::node_type_tag(node);
    node.visit(NodeConverter{out});
    return out;
}

Json from_nodes(const ast::NodeList& nodes) {
    Json out = Json::array();
    for (const auto& node : nodes) out.push_back(from_node(node));
    return out;
}

// Unlike the document's own subtitle and description, these cover fields are left out when they
// are empty strings, not when absent: a cover with subtitle "" has no subtitle key.
Json from_cover(const ast::CoverInfo& cover) {
    Json out = object();
    out["type"] = cover.type;
    out["title"] = cover.title;
    if (!cover.subtitle.empty()) out["subtitle"] = cover.subtitle;
    if (!cover.description.empty()) out["description"] = cover.description;
    if (!cover.metadata.empty()) out["metadata"] = from_text_map(cover.metadata);
    return out;
}

// ---- comparison

const char* kind_name(Json::value_t kind) {
    // number_integer is named "negative integer" because the tree decoder builds signed integers
    // only for negative values, so a non-negative integer in the expected value is always
    // unsigned.
    switch (kind) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "object";
        case Json::value_t::array: return "array";
        case Json::value_t::string: return "string";
        case Json::value_t::boolean: return "boolean";
        case Json::value_t::number_integer: return "negative integer";
        case Json::value_t::number_unsigned: return "unsigned integer";
        case Json::value_t::number_float: return "float";
        default: return "other";
    }
}

bool same_double(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Returns the first mismatch as its path plus a message, e.g. "/children/0/level: float where
// unsigned integer belongs". Kinds are checked before values, so 1 and 1.0, or an unsigned and a
// signed integer, never match.
std::optional<std::string> compare(const Json& actual, const Json& expected, const std::string& path) {
    if (actual.type() != expected.type())
        return path + ": " + kind_name(actual.type()) + " where " + kind_name(expected.type()) + " belongs";
    switch (expected.type()) {
        case Json::value_t::object: {
            // Walks both objects in step, so keys must appear in the same order; a key out of
            // place is reported with the actual key found at that position.
            auto a = actual.items().begin();
            auto e = expected.items().begin();
            for (; e != expected.items().end(); ++a, ++e) {
                if (a == actual.items().end()) return path + ": key \"" + e.key() + "\" missing";
                if (a.key() != e.key()) return path + ": key \"" + a.key() + "\" where \"" + e.key() + "\" belongs";
                if (auto difference = compare(a.value(), e.value(), path + "/" + e.key())) return difference;
            }
            // Every expected key has matched by now, so anything left in actual is extra.
            if (a != actual.items().end()) return path + ": extra key \"" + a.key() + "\"";
            return std::nullopt;
        }
        case Json::value_t::array: {
            // Sizes are compared before elements, so a missing element shows up as a count, not as
            // a difference inside one.
            if (actual.size() != expected.size())
                return path + ": " + std::to_string(actual.size()) + " elements, expected " +
                       std::to_string(expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                if (auto difference = compare(actual[i], expected[i], path + "/" + std::to_string(i)))
                    return difference;
            return std::nullopt;
        }
        case Json::value_t::number_float:
            if (!same_double(actual.get<double>(), expected.get<double>()))
                return path + ": " + actual.dump() + " where " + expected.dump() + " belongs";
            return std::nullopt;
        default:
            // The remaining kinds (null, boolean, string and both integer kinds) use ordinary
            // equality, the kinds already being equal.
            if (actual != expected) return path + ": " + actual.dump() + " where " + expected.dump() + " belongs";
            return std::nullopt;
    }
}

// ---- finite doubles

bool value_has_finite_double(const ast::JsonValue& value);

// True when any hint, however deep inside arrays and objects, holds a finite double; NaN and the
// infinities do not count because they are expected as null.
bool hints_have_finite_double(const ast::RenderHints& hints) {
    for (const auto& entry : hints)
        if (value_has_finite_double(entry.second)) return true;
    return false;
}

bool value_has_finite_double(const ast::JsonValue& value) {
    if (const auto* d = std::get_if<double>(&value.value)) return std::isfinite(*d);
    if (const auto* array = std::get_if<ast::JsonValue::Array>(&value.value)) {
        for (const auto& element : *array)
            if (value_has_finite_double(element)) return true;
        return false;
    }
    if (const auto* object = std::get_if<ast::JsonValue::Object>(&value.value))
        return hints_have_finite_double(*object);
    return false;
}

bool optional_hints_have_finite_double(const std::optional<ast::RenderHints>& hints) {
    return hints && hints_have_finite_double(*hints);
}

// Only sections, admonitions, figures, code blocks and tables carry render hints; sections and
// admonitions are also searched through their children, and other node kinds are skipped.
bool nodes_have_finite_double(const ast::NodeList& nodes) {
    for (const auto& node : nodes) {
        if (const auto* s = node.get_if<ast::SectionNode>()) {
            if (optional_hints_have_finite_double(s->render_hints) || nodes_have_finite_double(s->children))
                return true;
        } else if (const auto* a = node.get_if<ast::AdmonitionNode>()) {
            if (optional_hints_have_finite_double(a->render_hints) || nodes_have_finite_double(a->children))
                return true;
        } else if (const auto* f = node.get_if<ast::FigureNode>()) {
            if (optional_hints_have_finite_double(f->render_hints)) return true;
        } else if (const auto* c = node.get_if<ast::CodeBlockNode>()) {
            if (optional_hints_have_finite_double(c->render_hints)) return true;
        } else if (const auto* t = node.get_if<ast::TableNode>()) {
            if (optional_hints_have_finite_double(t->render_hints)) return true;
        }
    }
    return false;
}

}  // namespace

nlohmann::ordered_json expected_json(const ast::Document& document) {
    Json out = object();
    out["type"] = document.type;
    // cover appears only when set; subtitle and description whenever the optional holds a value,
    // even an empty string; metadata only when non-empty.
    if (document.cover) out["cover"] = from_cover(*document.cover);
    out["title"] = document.title;
    put_optional(out, "subtitle", document.subtitle);
    put_optional(out, "description", document.description);
    if (!document.metadata.empty()) out["metadata"] = from_text_map(document.metadata);
    out["children"] = from_nodes(document.children);
    out["node_id"] = document.node_id;
    return out;
}

std::optional<std::string> first_difference(const nlohmann::ordered_json& actual,
                                            const nlohmann::ordered_json& expected) {
    // The root path is empty, so reported paths start with "/", or with the colon for a mismatch
    // at the root.
    return compare(actual, expected, "");
}

// Only the document's child nodes are searched, because the document itself carries no render
// hints.
bool has_finite_double(const ast::Document& document) { return nodes_have_finite_double(document.children); }

}  // namespace vellumo::fuzz
