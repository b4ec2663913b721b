#pragma once

// What changed between two pages, as one element the browser can swap: the
// innermost section element around every difference, its start tag and end
// tag unchanged. Finding it lets the preview send a long page's edit as a few
// kilobytes instead of the whole page. The renderer reports where each
// section's element lies (render::SectionSpan), so the pages are compared,
// not read as markup.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellumo/render.hpp"

namespace vellumo::cli::serve {

struct PageFragment {
    std::string id;    // the element's id attribute, as written
    std::string html;  // the element in the new page, start tag to end tag
    friend bool operator==(const PageFragment&, const PageFragment&) = default;
};

// A rendered page and where its sections' elements lie in it.
struct SectionedPage {
    std::string_view html;
    const std::vector<render::SectionSpan>& sections;
};

// The section element of the new page to put in place of the element with the
// same id in the old page, so that the result is the new page; nothing when
// the pages are equal, when their sections differ in number or ids, when a
// difference lies outside every section (the head, say), or when the element
// cannot be found by its id for sure (an id written more than once, an element
// that a browser may end early).
std::optional<PageFragment> changed_fragment(const SectionedPage& old_page, const SectionedPage& new_page);

}  // namespace vellumo::cli::serve
