#pragma once

// The whole text a served page sends, for the preview's tests.

#include <string>
#include <string_view>

#include "serve/live_script.hpp"

namespace vellumo::cli::serve {

inline std::string served_text(const ServedPage& served) {
    std::string out;
    served.write_range(0, served.size(), [&out](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

}  // namespace vellumo::cli::serve
