#pragma once

// Which names the preview answers to. A page on another site can make the
// browser send requests to the preview under a name of its own that resolves
// to this machine (DNS rebinding); refusing every Host but an IP address,
// localhost and the names the writer allowed keeps such a page from reading
// the preview. The same rule applies to the Origin of an event stream.

#include <string>
#include <string_view>
#include <vector>

namespace vellumo::cli::serve::http {

class HostPolicy {
public:
    explicit HostPolicy(std::vector<std::string> allowed_names = {});

    // A Host field: an IPv4 address, an IPv6 address in brackets, localhost
    // or an allowed name, each with an optional ":PORT".
    [[nodiscard]] bool allows_host(std::string_view host) const;
    // An Origin field: "http://" and a host that allows_host accepts.
    [[nodiscard]] bool allows_origin(std::string_view origin) const;

private:
    std::vector<std::string> allowed_names_;
};

bool is_ipv4_address(std::string_view text);
bool is_ipv6_address(std::string_view text);

// Whether a --host value listens on this machine only (127.0.0.0/8, ::1, localhost).
bool is_loopback_host(std::string_view host);

// Whether an --allow-host value is a host name (letters, digits, '-', '_' and dots).
bool is_host_name(std::string_view name);

}  // namespace vellumo::cli::serve::http
