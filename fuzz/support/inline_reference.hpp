#pragma once

// A literal model of the running-text rules, written for clarity rather than
// speed: it walks the text one character at a time, re-scans every candidate
// token from its start and tests each rule step in the order the rules list
// them. The fuzzer compares the renderer's linear implementation with it.

#include <string>
#include <string_view>
#include <utility>

namespace vellumo::fuzz::reference {

// Escaping of text between tags: & < > " ' and "{" (never a placeholder).
std::string escape_html(std::string_view text);

std::pair<std::string_view, std::string_view> split_link_tail(std::string_view token);

bool is_link_domain(std::string_view core);

// `text` must be valid UTF-8.
std::string render_inline(std::string_view text);

}  // namespace vellumo::fuzz::reference
