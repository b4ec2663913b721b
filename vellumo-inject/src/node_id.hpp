#pragma once

#include <cstddef>
#include <string>

#include "sidecar_model.hpp"

namespace vellumo::inject {

// The node id of a block made from an entry: the entry's `id` when present
// (even ""), otherwise "inj-{type}-{position}" with the type as written and the
// entry's 0-based position in its own list.
std::string injection_node_id(const InjectionSpec& entry, std::size_t position);

// The node id of the paragraph that holds a new admonition's text.
std::string admonition_text_node_id(std::size_t position);

}  // namespace vellumo::inject
