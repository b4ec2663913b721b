#pragma once

// What is left of the page's size limit while its files are read. Templates,
// style sheets and images go into the page at least once, an image as base64
// (4 bytes for every 3), so a file that would not fit in what is left makes
// the page too large before a byte of it is read.

#include <algorithm>
#include <cstdint>

#include "page_size_limit.hpp"
#include "vellumo/render.hpp"

namespace vellumo::render {

class PageBudget {
public:
    // The bytes that a file of `size` bytes in `role` adds to the page. The
    // render settings are not copied into the page, but are never larger
    // than a page may be either.
    [[nodiscard]] static std::uint64_t page_bytes(InputRole role, std::uint64_t size) {
        return role == InputRole::image ? (size / 3 + (size % 3 != 0)) * 4 : size;
    }

    [[nodiscard]] bool fits(InputRole role, std::uint64_t size) const { return page_bytes(role, size) <= left_; }

    // Counts a file that was read into the page.
    void take(InputRole role, std::uint64_t size) {
        if (role != InputRole::settings) left_ -= std::min(left_, page_bytes(role, size));
    }

private:
    std::uint64_t left_ = max_page_bytes;
};

}  // namespace vellumo::render
