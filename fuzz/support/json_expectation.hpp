#pragma once

// The JSON value that the AST JSON text of a tree must parse back to, built
// straight from the tree by the key table (key order, omitted keys, number
// kinds), and an exact comparison of two parsed values.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vellumo/ast/document.hpp"

namespace vellumo::fuzz {

nlohmann::ordered_json expected_json(const ast::Document& document);

// Where `actual` first differs from `expected`, or nothing when they agree in
// kind (unsigned, negative integer, float, ...), key order and value; floats
// must have the same bits apart from NaN payloads.
std::optional<std::string> first_difference(const nlohmann::ordered_json& actual,
                                            const nlohmann::ordered_json& expected);

// Whether the tree holds a finite floating-point hint value. Those are the only
// values whose text form a general-purpose JSON writer may choose differently.
bool has_finite_double(const ast::Document& document);

}  // namespace vellumo::fuzz
