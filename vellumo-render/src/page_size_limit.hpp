#pragma once

// The largest page the renderer builds. Templates may repeat a placeholder,
// and admonitions nest up to 256 levels, so a small project could otherwise
// ask for a page of 2^256 copies; every text that grows towards the page is
// checked before it grows, and one over the limit ends rendering at once.

#include <cstddef>

namespace vellumo::render {

inline constexpr std::size_t max_page_bytes = std::size_t{2} << 30;  // 2 GiB

// Thrown by the checks below and caught by render_html, which turns it into
// an error value; it unwinds however deep the renderer has recursed.
struct PageTooLarge {};

inline void check_page_size(std::size_t bytes) {
    if (bytes > max_page_bytes) throw PageTooLarge{};
}

}  // namespace vellumo::render
