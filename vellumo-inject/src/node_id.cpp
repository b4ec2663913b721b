/*
 * Builds node ids for injected blocks: an entry's own id if set, otherwise one made from its type
 * and position.
 */
#include "node_id.hpp"

namespace vellumo::inject {

std::string injection_node_id(const InjectionSpec& entry, std::size_t position) {
    if (entry.id) return *entry.id;
    return "inj-" + entry.type + "-" + std::to_string(position);
}

std::string admonition_text_node_id(std::size_t position) { return "inj-" + std::to_string(position) + "-p0"; }

}  // namespace vellumo::inject
