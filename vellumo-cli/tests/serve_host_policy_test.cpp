// The names the preview answers to: IP addresses, localhost and the names
// given with --allow-host, with or without a port; an event stream's Origin
// by the same rule.

#include <gtest/gtest.h>

#include "serve/http/host_policy.hpp"

namespace vellumo::cli::serve::http {
namespace {

// One input string and whether the function under test should accept it; all four tests share this
// shape, for Host fields, Origin fields, listen addresses and allowed names.
struct HostCase {
    const char* text;
    bool allowed;
};

TEST(HostPolicyTest, HostFields) {
    // The allowed names are given in mixed case, and the cases below expect matching to ignore
    // case in both directions: "My-Box" admits "my-box", and "preview.lan" admits
    // "PREVIEW.LAN:8000".
    const HostPolicy policy({"preview.lan", "My-Box"});
    // IPv6 is accepted only inside brackets, so a bare "::1" is refused, and a zone suffix is
    // refused too. A dotted IPv4 address must have four parts in range, with no trailing dot and
    // not as one integer. An allowed name must match whole, never as a prefix or suffix of a
    // longer name.
    const HostCase cases[] = {
        {"127.0.0.1", true},
        {"127.0.0.1:8000", true},
        {"192.168.1.20:8000", true},
        {"0.0.0.0", true},
        {"localhost", true},
        {"LocalHost:8000", true},
        {"[::1]", true},
        {"[::1]:8000", true},
        {"[fe80::1:2]:80", true},
        {"[::ffff:127.0.0.1]:8000", true},
        {"[2001:db8:0:0:0:0:0:1]", true},
        {"preview.lan", true},
        {"PREVIEW.LAN:8000", true},
        {"my-box", true},
        {"attacker.rebind.example", false},
        {"attacker.rebind.example:8000", false},
        {"localhost.attacker.example", false},
        {"127.0.0.1.nip.io", false},
        {"preview.lan.example", false},
        {"", false},
        {":8000", false},
        {"127.0.0.1:80a", false},
        {"127.0.0.1:8000:1", false},
        {"256.0.0.1", false},
        {"127.0.0", false},
        {"127.0.0.1.", false},
        {"2130706433", false},
        {"::1", false},
        {"[::1", false},
        {"[::1]x", false},
        {"[1:2:3:4:5:6:7:8:9]", false},
        {"[1::2::3]", false},
        {"[1.2.3.4::]", false},
        {"[fe80::1%25eth0]", false},
        {"[localhost]", false},
    };
    // Streaming the text into the failure message names the case that failed.
    for (const HostCase& c : cases) EXPECT_EQ(policy.allows_host(c.text), c.allowed) << c.text;
    // A policy built with no names still refuses a name that another policy allows.
    EXPECT_FALSE(HostPolicy().allows_host("preview.lan"));
}

TEST(HostPolicyTest, OriginFields) {
    const HostPolicy policy({"preview.lan"});
    const HostCase cases[] = {
        {"http://127.0.0.1:8000", true},
        {"http://localhost:8000", true},
        {"http://[::1]:8000", true},
        {"http://preview.lan", true},
        {"HTTP://127.0.0.1:8000", true},
        {"https://127.0.0.1:8000", false},
        {"http://attacker.rebind.example:8000", false},
        {"http://127.0.0.1:8000/", false},
        {"http://", false},
        {"null", false},
        {"", false},
        {"127.0.0.1:8000", false},
    };
    for (const HostCase& c : cases) EXPECT_EQ(policy.allows_origin(c.text), c.allowed) << c.text;
}

TEST(HostPolicyTest, LoopbackListenAddresses) {
    const HostCase cases[] = {
        {"127.0.0.1", true},     {"127.1.2.3", true},        {"localhost", true},  {"::1", true},
        {"[::1]", true},         {"::ffff:127.0.0.1", true}, {"0.0.0.0", false},   {"::", false},
        {"192.168.1.20", false}, {"example.org", false},     {"128.0.0.1", false},
    };
    for (const HostCase& c : cases) EXPECT_EQ(is_loopback_host(c.text), c.allowed) << c.text;
}

TEST(HostPolicyTest, AllowedNamesAreHostNames) {
    // An underscore is accepted. Empty text, ':', '/', spaces, brackets and bytes above 0x7f are
    // refused.
    const HostCase cases[] = {
        {"preview.lan", true}, {"my_box-2", true}, {"", false},      {"a:b", false},
        {"a/b", false},        {"a b", false},     {"[::1]", false}, {"\xc3\xa9t\xc3\xa9", false},
    };
    for (const HostCase& c : cases) EXPECT_EQ(is_host_name(c.text), c.allowed) << c.text;
}

}  // namespace
}  // namespace vellumo::cli::serve::http
