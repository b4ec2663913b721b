#pragma once

// The template mechanism every renderer uses: ordered placeholder replacement.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace vellumo::render {

// One placeholder ("{TITLE}") and the text that replaces it.
struct Substitution {
    std::string_view placeholder;
    std::string_view value;
};

// Starting from the template, each pair in order replaces every occurrence of
// its placeholder in the current text (non-overlapping, left to right). A value
// is not searched for its own placeholder, but later pairs do see it. An empty
// placeholder replaces nothing. A result larger than the page size limit (2 GiB)
// throws PageTooLarge, which render_html turns into an error.
std::string substitute(std::string_view template_text, std::span<const Substitution> pairs);
std::string substitute(std::string_view template_text, std::initializer_list<Substitution> pairs);

// Appends what substitute() returns.
void append_substituted(std::string& out, std::string_view template_text, std::span<const Substitution> pairs);

}  // namespace vellumo::render
