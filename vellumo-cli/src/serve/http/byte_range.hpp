#pragma once

// Which bytes of the page a GET answers, from its Range field. One range is
// answered with those bytes (clamped to the page); a range that starts past
// the page's end is not satisfiable; several ranges, a malformed field or an
// unknown unit get the whole page, as if no range had been asked for.

#include <cstddef>
#include <optional>
#include <string_view>

namespace vellumo::cli::serve::http {

enum class RangeKind { whole, partial, unsatisfiable };

struct RangeChoice {
    RangeKind kind = RangeKind::whole;
    std::size_t first = 0;  // for `partial`: the first and last byte, inclusive
    std::size_t last = 0;

    friend bool operator==(const RangeChoice&, const RangeChoice&) = default;
};

// `range`: the Range field's value, if the request has one; `length`: the
// page's size in bytes. A request with If-Range is answered whole: the page
// carries no validator that it could match.
RangeChoice choose_range(std::optional<std::string_view> range, bool has_if_range, std::size_t length);

}  // namespace vellumo::cli::serve::http
