#pragma once

// The decoder's errors: a missing field, a value of the wrong type and one out
// of range, with the found value described the way the decoder's users know
// from other YAML tools (integer `2`, string "abc").

#include <string>
#include <string_view>

#include "vellumo/error.hpp"
#include "yaml_tree.hpp"

namespace vellumo::inject::yaml {

// The expected parts of the messages.
inline constexpr std::string_view expected_string = "a string";
inline constexpr std::string_view expected_boolean = "a boolean";
inline constexpr std::string_view expected_sequence = "a sequence";
inline constexpr std::string_view expected_position = "usize";
inline constexpr std::string_view expected_entry = "struct InjectionSpec";
inline constexpr std::string_view expected_target = "struct TargetSpec";

// How a found value reads in a message: unit value, boolean `true`,
// integer `2`, floating point `1.0`, string "abc", sequence, map.
std::string describe_found_value(const TreeNode& node);

Error missing_field(std::string_view field);
Error invalid_type(const TreeNode& found, std::string_view expected);
Error invalid_value(const TreeNode& found, std::string_view expected);

}  // namespace vellumo::inject::yaml
