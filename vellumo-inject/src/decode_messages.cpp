/*
 * Builds the decoder's three error messages, each describing the found YAML node by its kind and,
 * for scalars, by its value. Strings are quoted with escapes. Floats go through the JSON number
 * writer, except NaN and the infinities, which JSON has no notation for.
 */
#include "decode_messages.hpp"

#include <cmath>
#include <cstdio>

#include "vellumo/ast/json_writer.hpp"
#include "vellumo/internal/messages.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::inject::yaml {
namespace {

// Walks the text one code point at a time, with decode_utf8 moving pos past each one. Quotes,
// backslashes and the common controls get short escapes, other controls get a braced hex escape,
// and every other code point is written back as UTF-8. For example, a"b comes out as "a\"b".
std::string quoted_string(std::string_view text) {
    std::string out = "\"";
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = text::decode_utf8(text, pos);
        switch (cp) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (cp < 0x20 || cp == 0x7F) {
                    char buffer[16];
                    std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(cp));
                    out += buffer;
                } else {
                    text::append_utf8(out, cp);
                }
        }
    }
    return out + "\"";
}

std::string float_text(double value) {
    if (std::isnan(value)) return "NaN";
    // These are checked before the JSON writer is called, so a message shows NaN, inf or -inf.
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::string out;
    ast::append_json_double(out, value);
    return out;
}

}  // namespace

std::string describe_found_value(const TreeNode& node) {
    switch (node.kind) {
        case Kind::null: return "unit value";
        case Kind::boolean: return node.boolean ? "boolean `true`" : "boolean `false`";
        case Kind::unsigned_integer: return "integer `" + std::to_string(node.unsigned_integer) + "`";
        case Kind::negative_integer: return "integer `" + std::to_string(node.negative_integer) + "`";
        case Kind::floating: return "floating point `" + float_text(node.floating) + "`";
        case Kind::string: return "string " + quoted_string(node.text);
        case Kind::sequence: return "sequence";
        case Kind::mapping: return "map";
    }
    // Reached for a kind the switch does not list.
    return "unknown value";
}

Error missing_field(std::string_view field) {
    return Error(ErrorKind::sidecar, messages::fill(messages::sidecar::missing_field, field));
}

Error invalid_type(const TreeNode& found, std::string_view expected) {
    return Error(ErrorKind::sidecar,
                 messages::fill(messages::sidecar::invalid_type, describe_found_value(found), expected));
}

// Used where the type fits but the value does not, as when a negative integer such as -1 is given
// for a position.
Error invalid_value(const TreeNode& found, std::string_view expected) {
    return Error(ErrorKind::sidecar,
                 messages::fill(messages::sidecar::invalid_value, describe_found_value(found), expected));
}

}  // namespace vellumo::inject::yaml
