#include "serve/http/byte_range.hpp"

#include <limits>

#include "serve/http/request_head.hpp"

namespace vellumo::cli::serve::http {

namespace {

constexpr std::size_t saturated = std::numeric_limits<std::size_t>::max();

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Decimal digits only; a number too large to hold is the largest one (it
// lies past any page either way). Nothing for an empty or non-digit text.
std::optional<std::size_t> number(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::size_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::size_t>(c - '0');
        value = value > (saturated - digit) / 10 ? saturated : value * 10 + digit;
    }
    return value;
}

struct Spec {
    std::optional<std::size_t> first;  // nothing: a suffix ("-N", the last N bytes)
    std::optional<std::size_t> last;   // nothing: to the end
};

// "A-B", "A-" or "-N"; nothing when malformed (B below A included).
std::optional<Spec> parse_spec(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view before = text.substr(0, dash);
    const std::string_view after = text.substr(dash + 1);
    if (before.empty()) {
        const auto count = number(after);
        if (!count) return std::nullopt;
        return Spec{std::nullopt, count};
    }
    const auto first = number(before);
    if (!first) return std::nullopt;
    if (after.empty()) return Spec{first, std::nullopt};
    const auto last = number(after);
    if (!last || *last < *first) return std::nullopt;
    return Spec{first, last};
}

RangeChoice resolve(const Spec& spec, std::size_t length) {
    const RangeChoice unsatisfiable{RangeKind::unsatisfiable, 0, 0};
    if (!spec.first) {
        const std::size_t count = *spec.last;
        if (count == 0 || length == 0) return unsatisfiable;
        return {RangeKind::partial, count >= length ? 0 : length - count, length - 1};
    }
    if (*spec.first >= length) return unsatisfiable;
    const std::size_t last = spec.last && *spec.last < length ? *spec.last : length - 1;
    return {RangeKind::partial, *spec.first, last};
}

}  // namespace

RangeChoice choose_range(std::optional<std::string_view> range, bool has_if_range, std::size_t length) {
    const RangeChoice whole{};
    if (!range || has_if_range) return whole;
    const std::string_view value = trim(*range);
    const std::size_t equals = value.find('=');
    if (equals == std::string_view::npos || !same_name(trim(value.substr(0, equals)), "bytes")) return whole;
    const std::string_view specs = trim(value.substr(equals + 1));
    // More than one range (a comma) is answered whole: one copy of the page
    // however many ranges, or copies of one range, are asked for.
    if (specs.find(',') != std::string_view::npos) return whole;
    const auto spec = parse_spec(specs);
    if (!spec) return whole;
    return resolve(*spec, length);
}

}  // namespace vellumo::cli::serve::http
