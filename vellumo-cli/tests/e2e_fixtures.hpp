#pragma once

// Small TEXT sources shared by the end-to-end tests.

namespace vellumo::cli::testing {

inline constexpr const char* valid_source =
    "Field Guide\n"
    "\n"
    " Author: Ada\n"
    " Version: v2026.04.19\n"
    "\n"
    "1. Intro\n"
    "\n"
    "Hello {SCRIPTS} world.\n"
    "\n"
    "2. Next\n"
    "\n"
    "- one\n"
    "- two\n";

}  // namespace vellumo::cli::testing
