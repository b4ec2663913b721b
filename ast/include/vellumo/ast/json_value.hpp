#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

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

}  // namespace vellumo::ast
