/*
 * Converts an entry's `render_hints` YAML value into a map of JSON values. hints_from_yaml accepts
 * only a top-level mapping and hands it to to_json_object. That function turns each key into text
 * with key_text and each value into JSON with to_json_value, which recurses through sequences and
 * mappings while counting depth. Any failure anywhere, whether an unusable key or a value nested
 * too deep, makes the whole conversion give nothing rather than a partial map. build_render_hints
 * then lays one string hint over whatever the conversion gave.
 */
#include "render_hints.hpp"

#include <cmath>

#include "vellumo/ast/json_writer.hpp"

namespace vellumo::inject {
namespace {

// Deeper values than the sidecar reader produces are treated as unusable.
constexpr int max_depth = 256;

// Declared ahead because to_json_object and to_json_value call each other.
std::optional<ast::JsonValue> to_json_value(const YamlValue& value, int depth);

// Strings stay as they are, booleans become "true" or "false", and integers become decimal text.
// Finite floats go through the JSON double writer; NaN and infinities, which a JSON number cannot
// spell, take the YAML spellings instead, so a key of negative infinity becomes "-.inf".
std::optional<std::string> key_text(const YamlValue& key) {
    if (const auto* text = key.get_if<std::string>()) return *text;
    if (const auto* boolean = key.get_if<bool>()) return *boolean ? "true" : "false";
    if (const auto* number = key.get_if<std::uint64_t>()) return std::to_string(*number);
    if (const auto* number = key.get_if<std::int64_t>()) return std::to_string(*number);
    if (const auto* number = key.get_if<double>()) {
        if (std::isnan(*number)) return ".nan";
        if (std::isinf(*number)) return *number < 0 ? "-.inf" : ".inf";
        std::string text;
        ast::append_json_double(text, *number);
        return text;
    }
    return std::nullopt;  // null, sequence or mapping
}

// `depth` is the mapping's own depth and its values are converted one level deeper.
// insert_or_assign lets a later key overwrite an earlier one with the same text, so keys 1 and "1"
// collapse into one entry holding the last value.
std::optional<ast::JsonValue::Object> to_json_object(const YamlValue::Mapping& pairs, int depth) {
    ast::JsonValue::Object object;
    for (const auto& [key, value] : pairs) {
        auto name = key_text(key);
        if (!name) return std::nullopt;
        auto converted = to_json_value(value, depth + 1);
        if (!converted) return std::nullopt;
        object.insert_or_assign(std::move(*name), std::move(*converted));
    }
    return object;
}

std::optional<ast::JsonValue> to_json_value(const YamlValue& value, int depth) {
    // hints_from_yaml starts the top mapping at 0, so its values are at depth 1. Any value more
    // than 256 levels down fails, which keeps the recursion bounded.
    if (depth > max_depth) return std::nullopt;
    struct Converter {
        int depth;
        std::optional<ast::JsonValue> operator()(YamlValue::Null) const { return ast::JsonValue(nullptr); }
        std::optional<ast::JsonValue> operator()(bool b) const { return ast::JsonValue(b); }
        std::optional<ast::JsonValue> operator()(std::uint64_t n) const { return ast::JsonValue(n); }
        std::optional<ast::JsonValue> operator()(std::int64_t n) const { return ast::JsonValue(n); }
        std::optional<ast::JsonValue> operator()(double d) const { return ast::JsonValue(d); }
        std::optional<ast::JsonValue> operator()(const std::string& s) const { return ast::JsonValue(s); }
        std::optional<ast::JsonValue> operator()(const YamlValue::Sequence& items) const {
            ast::JsonValue::Array array;
            array.reserve(items.size());
            for (const auto& item : items) {
                auto converted = to_json_value(item, depth + 1);
                if (!converted) return std::nullopt;
                array.push_back(std::move(*converted));
            }
            return ast::JsonValue(std::move(array));
        }
        std::optional<ast::JsonValue> operator()(const YamlValue::Mapping& pairs) const {
            auto object = to_json_object(pairs, depth);
            if (!object) return std::nullopt;
            return ast::JsonValue(std::move(*object));
        }
    };
    // `depth` rides along in the visitor so that sequence items and mapping values are checked one
    // level deeper.
    return std::visit(Converter{depth}, value.value);
}

}  // namespace

std::optional<ast::RenderHints> hints_from_yaml(const std::optional<YamlValue>& render_hints) {
    if (!render_hints) return std::nullopt;
    const auto* pairs = render_hints->get_if<YamlValue::Mapping>();
    if (!pairs) return std::nullopt;
    return to_json_object(*pairs, 0);
}

std::optional<ast::RenderHints> build_render_hints(const std::optional<YamlValue>& render_hints, std::string_view key,
                                                   const std::optional<std::string>& value) {
    // An absent or non-mapping `render_hints`, or one that fails to convert, starts from an empty
    // map, so `key` can still be set on its own.
    ast::RenderHints hints = hints_from_yaml(render_hints).value_or(ast::RenderHints{});
    // The explicit value replaces a same-named key taken from `render_hints`.
    if (value) hints.insert_or_assign(std::string(key), ast::JsonValue(*value));
    // An empty mapping with no value gives none rather than an empty map.
    if (hints.empty()) return std::nullopt;
    return hints;
}

}  // namespace vellumo::inject
