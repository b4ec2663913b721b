/*
 * Checks the Host and Origin values of a request against literal IPv4 and IPv6 addresses,
 * localhost and a list of allowed names, and tells loopback hosts and plain host names apart. The
 * address checks parse by hand: IPv4 as four dotted decimal parts up to 255, IPv6 as colon groups
 * with at most one "::" and an optional IPv4 tail; allows_host and allows_origin build on them
 * after splitting off a port.
 */
#include "serve/http/host_policy.hpp"

#include <algorithm>

#include "serve/http/request_head.hpp"

namespace vellumo::cli::serve::http {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// ":PORT" after a host, or nothing at all.
bool is_port_suffix(std::string_view text) {
    if (text.empty()) return true;
    // A colon with up to five digits; ":" alone passes, as all_of holds on an empty range.
    if (text.front() != ':' || text.size() > 6) return false;
    return std::all_of(text.begin() + 1, text.end(), is_digit);
}

// The groups of an IPv6 address without "::": hexadecimal groups of one to
// four digits, the last two of which may be written as an IPv4 address.
// Returns how many 16-bit groups they make, or -1.
int count_groups(std::string_view text) {
    if (text.empty()) return 0;
    int groups = 0;
    while (true) {
        const std::size_t colon = text.find(':');
        const std::string_view group = text.substr(0, colon);
        if (colon == std::string_view::npos && is_ipv4_address(group)) return groups + 2;
        // An empty group, as after a trailing colon, fails the whole text.
        if (group.empty() || group.size() > 4 || !std::all_of(group.begin(), group.end(), is_hex)) return -1;
        ++groups;
        if (colon == std::string_view::npos) return groups;
        text.remove_prefix(colon + 1);
    }
}

}  // namespace

bool is_ipv4_address(std::string_view text) {
    int parts = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), is_digit)) return false;
        // Three digits at most, so stoi cannot overflow; leading zeros pass.
        if (std::stoi(std::string(part)) > 255) return false;
        ++parts;
        if (dot == std::string_view::npos) return parts == 4;
        text.remove_prefix(dot + 1);
    }
}

bool is_ipv6_address(std::string_view text) {
    const std::size_t gap = text.find("::");
    if (gap == std::string_view::npos) return count_groups(text) == 8;
    // A second "::", even one overlapping the first as in ":::", is refused.
    if (text.find("::", gap + 1) != std::string_view::npos) return false;
    // Only the last groups may be written as an IPv4 address.
    if (text.substr(0, gap).find('.') != std::string_view::npos) return false;
    const int before = count_groups(text.substr(0, gap));
    const int after = count_groups(text.substr(gap + 2));
    // "::" stands for at least one group, so the rest make at most seven: "::1" gives 0 + 1.
    return before >= 0 && after >= 0 && before + after <= 7;
}

HostPolicy::HostPolicy(std::vector<std::string> allowed_names) : allowed_names_(std::move(allowed_names)) {}

bool HostPolicy::allows_host(std::string_view host) const {
    if (host.starts_with('[')) {
        const std::size_t close = host.find(']');
        // A bracketed IPv6 literal, then an optional port after the bracket.
        return close != std::string_view::npos && is_ipv6_address(host.substr(1, close - 1)) &&
               is_port_suffix(host.substr(close + 1));
    }
    const std::size_t colon = host.find(':');
    // The port is split off at the first colon; whatever follows must be digits.
    if (colon != std::string_view::npos && !is_port_suffix(host.substr(colon))) return false;
    const std::string_view name = host.substr(0, colon);
    if (name.empty()) return false;
    // Any IPv4 literal passes, not only loopback; other names must be localhost or on the list.
    if (is_ipv4_address(name) || same_name(name, "localhost")) return true;
    return std::any_of(allowed_names_.begin(), allowed_names_.end(),
                       [&](const std::string& allowed) { return same_name(name, allowed); });
}

bool HostPolicy::allows_origin(std::string_view origin) const {
    constexpr std::string_view scheme = "http://";
    if (origin.size() <= scheme.size() || !same_name(origin.substr(0, scheme.size()), scheme)) return false;
    return allows_host(origin.substr(scheme.size()));
}

bool is_loopback_host(std::string_view host) {
    if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
    if (same_name(host, "localhost") || host == "::1" || host == "0:0:0:0:0:0:0:1") return true;
    if (host.size() > 7 && same_name(host.substr(0, 7), "::ffff:")) host.remove_prefix(7);
    return is_ipv4_address(host) && host.starts_with("127.");
}

bool is_host_name(std::string_view name) {
    // Only the characters are checked: dots, dashes and underscores may stand anywhere, first and
    // last included.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '.';
    });
}

}  // namespace vellumo::cli::serve::http
