#pragma once

// A failed property ends the run the way a crash does: the message goes to
// standard error and abort() makes libFuzzer keep the input (and makes a
// replay test fail).

#include <source_location>
#include <string_view>

namespace vellumo::fuzz {

[[noreturn]] void fail_property(std::string_view what, std::source_location where);

inline void require(bool holds, std::string_view what, std::source_location where = std::source_location::current()) {
    if (!holds) fail_property(what, where);
}

}  // namespace vellumo::fuzz
