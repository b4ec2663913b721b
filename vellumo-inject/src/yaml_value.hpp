#pragma once

// A YAML value as the sidecar reader hands it on, after tags have been looked
// through and plain scalars resolved (null, booleans, integers, floats).
// Plain owned data: aliases are already expanded into copies.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vellumo::inject {

struct YamlPair;

struct YamlValue {
    using Null = std::monostate;
    using Sequence = std::vector<YamlValue>;
    // Pairs in document order; YAML allows keys of any kind.
    using Mapping = std::vector<YamlPair>;
    // Integers keep their sign the way render hints store them: std::uint64_t for
    // values >= 0, std::int64_t for negative ones.
    using Storage = std::variant<Null, bool, std::uint64_t, std::int64_t, double, std::string, Sequence, Mapping>;

    Storage value;

    YamlValue() = default;
    YamlValue(Storage storage);

    template <typename T>
    [[nodiscard]] bool is() const {
        return std::holds_alternative<T>(value);
    }
    template <typename T>
    [[nodiscard]] const T* get_if() const {
        return std::get_if<T>(&value);
    }

    friend bool operator==(const YamlValue&, const YamlValue&);
};

struct YamlPair {
    YamlValue key;
    YamlValue value;
    friend bool operator==(const YamlPair&, const YamlPair&) = default;
};

// Defined once YamlPair is complete: clang instantiates the variant's move
// constructor right here, which needs the element type of Mapping.
inline YamlValue::YamlValue(Storage storage) : value(std::move(storage)) {}

}  // namespace vellumo::inject
