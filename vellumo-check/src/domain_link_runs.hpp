#pragma once

// The links of running text that could be bare domains, found without
// rendering the whole text: only the runs of token characters that hold a dot
// before a lowercase letter are rendered, each on its own. A bare domain ends
// in such a label, and the renderer turns every run into links by itself
// alone, so the links come out as the whole text's rendering holds them.

#include <functional>
#include <string>
#include <string_view>

#include "inline.hpp"

namespace vellumo::check {

// A link as the page writes it: its target and its text, both escaped.
struct RenderedLink {
    std::string_view href;
    std::string_view text;
};

// Calls `visit` in text order for every link that render::append_inline makes
// of `text` (with `options`, which must name no sections) inside a run that
// holds a dot before a lowercase ASCII letter: every link to a bare domain is
// among them. The views last until `visit` returns.
void for_each_domain_link(std::string_view text, const render::InlineOptions& options,
                          const std::function<void(const RenderedLink&)>& visit);

}  // namespace vellumo::check
