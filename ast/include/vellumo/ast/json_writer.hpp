#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "vellumo/ast/document.hpp"

namespace vellumo::ast {

// The AST JSON text of a document: two-space indentation, fixed key order,
// optional keys omitted, LF line breaks and no final line break.
std::string to_json(const Document& document);

// The same text handed to `sink` in order, in pieces of about `piece_size`
// bytes, so that a large document's text is never held whole.
void to_json(const Document& document, std::size_t piece_size, const std::function<void(std::string_view)>& sink);

// Appends `text` as a JSON string literal (quotes included).
void append_json_string(std::string& out, std::string_view text);

// The shortest decimal form that reads back to the same double: plain notation
// for magnitudes from 1e-5 up to 1e16, with ".0" on whole values ("2.0",
// "0.00001", "-0.0"); exponent notation outside that range, without a plus
// sign or leading zeros in the exponent ("1e-7", "1.5e16", "-2.5e-300");
// null when not finite.
void append_json_double(std::string& out, double value);

}  // namespace vellumo::ast
