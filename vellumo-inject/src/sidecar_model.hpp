#pragma once

// The sidecar's entries as the injector reads them. Plain values: the later
// stages read them and never change them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "yaml_value.hpp"

namespace vellumo::inject {

// Where an entry applies: a section by number, and optionally a place in it.
// All positions are 0-based.
struct TargetSpec {
    std::string section;
    bool prepend = false;
    std::optional<std::uint64_t> before_paragraph;
    std::optional<std::uint64_t> after_paragraph;
    std::optional<std::uint64_t> after_list;
    std::optional<std::uint64_t> after_note;
    std::optional<std::uint64_t> start_block;
    std::optional<std::uint64_t> end_block;
    std::optional<std::uint64_t> from_block;
    std::optional<std::uint64_t> to_block;
    std::optional<std::uint64_t> start_node;
    std::optional<std::uint64_t> end_node;
    std::optional<std::uint64_t> from_node;
    std::optional<std::uint64_t> to_node;
    std::optional<std::uint64_t> after_block;
    // Every other key of the target mapping, kept only to report it.
    std::map<std::string, YamlValue> extra_keys;

    friend bool operator==(const TargetSpec&, const TargetSpec&) = default;
};

// One entry of the `injections` or `reclassify` list.
struct InjectionSpec {
    std::optional<std::string> id;
    std::string type;
    std::optional<std::string> level;
    std::optional<std::string> title;
    std::optional<std::string> text;
    std::optional<std::string> src;
    std::optional<std::string> alt;
    std::optional<std::string> caption;
    std::optional<std::string> width;
    std::optional<std::string> alignment;
    std::optional<std::string> language;
    std::optional<std::string> code;
    std::optional<std::string> content;
    std::optional<std::vector<std::string>> headers;
    std::optional<std::vector<std::vector<std::string>>> rows;
    std::optional<std::string> csv;
    std::optional<std::string> data_source;
    std::optional<std::vector<std::string>> columns;
    std::optional<YamlValue> render_hints;
    TargetSpec target;

    friend bool operator==(const InjectionSpec&, const InjectionSpec&) = default;
};

// The entries that the injector applies, each list in file order.
struct SidecarRoot {
    std::vector<InjectionSpec> injections;
    std::vector<InjectionSpec> reclassify;

    friend bool operator==(const SidecarRoot&, const SidecarRoot&) = default;
};

}  // namespace vellumo::inject
