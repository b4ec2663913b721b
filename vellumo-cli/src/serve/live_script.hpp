#pragma once

// What the live preview adds to the pages it serves (never to files written
// by `build`): a small script that follows GET /events and reloads or shows a
// failed build's report.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vellumo::cli::serve {

// The text of the script, live_preview.js beside this file, embedded at build
// time.
extern const std::string_view live_preview_script;

// The script element for a page made by build number `build`.
std::string live_script(std::uint64_t build);

// A page as served: the page as built and the script that goes into it, kept
// apart so that the preview holds each page once and every request writes its
// bytes straight from it, without a copy of its own.
struct ServedPage {
    std::string page;
    std::size_t script_at = 0;  // where in `page` the script goes
    std::string script;

    [[nodiscard]] std::size_t size() const { return page.size() + script.size(); }
    // Hands the served bytes [offset, offset + length) to `write` in order, in
    // at most three pieces; false as soon as a write returns false.
    bool write_range(std::size_t offset, std::size_t length, const std::function<bool(std::string_view)>& write) const;
};

// `page` with the script going just before its last "</body>" (in any letter
// case), or after its end when it has none.
ServedPage with_live_script(std::string page, std::uint64_t build);

// The page served while no build has succeeded yet: the report of failed
// build number `build`, escaped, in a pre element, with the script.
ServedPage report_page(std::string_view report, std::uint64_t build);

}  // namespace vellumo::cli::serve
