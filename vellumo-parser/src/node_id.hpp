#pragma once

// Node identifiers of the parser's nodes.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vellumo::parser {

// The prefix, then the non-empty parts with spaces turned into "_", joined with
// "-": ("li", {"1.", "b0", "4"}) gives "li-1.-b0-4"; with no non-empty part
// the identifier is the prefix alone.
std::string make_node_id(std::string_view prefix, std::initializer_list<std::string_view> parts);

// The identifier of every node kind. `normalised_number` is the section number
// without trailing dots; `number` is the section number as written, which every
// block identifier carries. `paragraph` and `list` count the section's
// paragraphs and lists from 0; `position` counts a list's items in line order.
std::string section_id(std::string_view normalised_number);
std::string paragraph_id(std::string_view number, std::size_t paragraph);
std::string bullet_list_id(std::string_view number, std::size_t list);
std::string ordered_list_id(std::string_view number, std::size_t list);
std::string bullet_item_id(std::string_view number, std::size_t list, std::size_t position);
std::string ordered_item_id(std::string_view number, std::size_t list, std::size_t position);

}  // namespace vellumo::parser
