#pragma once

// What the live preview adds to the pages it serves (never to files written
// by `build`): a small script that follows GET /events and reloads or shows a
// failed build's report.

#include <cstdint>
#include <string>
#include <string_view>

namespace vellumo::cli::serve {

// The script element for a page made by build number `build`.
std::string live_script(std::uint64_t build);

// `page` with the script inserted just before its last "</body>" (in any
// letter case), or appended when it has none.
std::string add_live_script(std::string_view page, std::uint64_t build);

// The page served while no build has succeeded yet: the report of failed
// build number `build`, escaped, in a pre element, with the script.
std::string report_page(std::string_view report, std::uint64_t build);

}  // namespace vellumo::cli::serve
