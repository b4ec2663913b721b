#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vellumo/ast/document.hpp"
#include "yaml_value.hpp"

namespace vellumo::inject {

// An entry's `render_hints` as render hints: a mapping converts to a map of
// JSON values, even when empty; anything else (absent, a scalar, a sequence)
// gives none, as does a mapping with a null, sequence or mapping key anywhere.
// Boolean and number keys become their text. Never reports anything.
std::optional<ast::RenderHints> hints_from_yaml(const std::optional<YamlValue>& render_hints);

// hints_from_yaml, then `key` set to `value` as a JSON string when `value` is
// present; none when the result is empty.
std::optional<ast::RenderHints> build_render_hints(const std::optional<YamlValue>& render_hints, std::string_view key,
                                                   const std::optional<std::string>& value);

}  // namespace vellumo::inject
