#pragma once

// What changed between two pages, as one element the browser can swap: the
// innermost element with an id attribute that holds every difference, its
// start tag and end tag unchanged. Finding it lets the preview send a long
// page's edit as a few kilobytes instead of the whole page.

#include <optional>
#include <string>
#include <string_view>

namespace vellumo::cli::serve {

struct PageFragment {
    std::string id;    // the element's id attribute, as written
    std::string html;  // the element in the new page, start tag to end tag
    friend bool operator==(const PageFragment&, const PageFragment&) = default;
};

// The element of `new_page` to put in place of the element with the same id
// in `old_page`, so that the result is `new_page`; nothing when the pages are
// equal, when a difference lies outside every element with an id (the head,
// say), or when the markup is not plain enough to tell for sure (an id that
// is not unique, a tag left open).
std::optional<PageFragment> changed_fragment(std::string_view old_page, std::string_view new_page);

}  // namespace vellumo::cli::serve
