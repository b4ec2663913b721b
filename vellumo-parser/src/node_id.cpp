/*
 * Builds the identifier strings of the parser's nodes: make_node_id joins a prefix and the
 * non-empty parts with "-", and each per-kind function picks the prefix and passes the section
 * number and its counters. Bullet and ordered items share the "li" prefix, so their list index
 * carries "b" or "o" to keep them apart.
 */
#include "node_id.hpp"

namespace vellumo::parser {

std::string make_node_id(std::string_view prefix, std::initializer_list<std::string_view> parts) {
    std::string id(prefix);
    for (const std::string_view part : parts) {
        // An empty part adds neither a dash nor text, so paragraph_id("", 2) gives "p-2".
        if (part.empty()) continue;
        id += '-';
        // Only the space byte is replaced; every other byte is copied as it is.
        for (const char c : part) id += c == ' ' ? '_' : c;
    }
    return id;
}

std::string section_id(std::string_view normalised_number) { return make_node_id("sec", {normalised_number}); }

std::string paragraph_id(std::string_view number, std::size_t paragraph) {
    return make_node_id("p", {number, std::to_string(paragraph)});
}

std::string bullet_list_id(std::string_view number, std::size_t list) {
    return make_node_id("bl", {number, std::to_string(list)});
}

std::string ordered_list_id(std::string_view number, std::size_t list) {
    return make_node_id("ol", {number, std::to_string(list)});
}

std::string bullet_item_id(std::string_view number, std::size_t list, std::size_t position) {
    return make_node_id("li", {number, "b" + std::to_string(list), std::to_string(position)});
}

std::string ordered_item_id(std::string_view number, std::size_t list, std::size_t position) {
    return make_node_id("li", {number, "o" + std::to_string(list), std::to_string(position)});
}

}  // namespace vellumo::parser
