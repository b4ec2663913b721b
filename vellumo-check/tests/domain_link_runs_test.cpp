// The links that the lints find run by run are the links of the whole text's
// rendering, in the same order, whatever white space, quotes, escapes and
// broken UTF-8 stand around them.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "domain_link_runs.hpp"
#include "inline.hpp"

namespace vellumo::check {
namespace {

struct Link {
    std::string href;
    std::string text;
    friend bool operator==(const Link&, const Link&) = default;
};

// The links of the whole text's rendering that could be bare domains: those
// whose escaped text holds a dot before a lowercase letter (every bare domain
// ends in such a label).
std::vector<Link> rendered_links(std::string_view text, const render::InlineOptions& options) {
    std::string html;
    render::append_inline(html, text, options);
    std::vector<Link> links;
    constexpr std::string_view open = "<a href=\"";
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        const std::size_t href_end = html.find('"', at + open.size());
        const std::size_t text_start = html.find('>', href_end) + 1;
        const std::size_t text_end = html.find("</a>", text_start);
        links.push_back({html.substr(at + open.size(), href_end - at - open.size()),
                         html.substr(text_start, text_end - text_start)});
    }
    return links;
}

bool could_be_domain(const Link& link) {
    for (std::size_t dot = link.text.find('.'); dot != std::string::npos; dot = link.text.find('.', dot + 1))
        if (dot + 1 < link.text.size() && link.text[dot + 1] >= 'a' && link.text[dot + 1] <= 'z') return true;
    return false;
}

std::vector<Link> links_by_runs(std::string_view text, const render::InlineOptions& options) {
    std::vector<Link> links;
    for_each_domain_link(text, options, [&](const RenderedLink& link) {
        links.push_back({std::string(link.href), std::string(link.text)});
    });
    return links;
}

// Every link the whole rendering holds that could be a bare domain is found,
// in order; the runs may give more (a scheme link beside a dotted word), never
// fewer, and every one of them is one of the whole rendering's.
void expect_same_links(std::string_view text) {
    for (const bool known_only : {false, true}) {
        for (const bool whole_mail : {false, true}) {
            const render::InlineOptions options{.known_domains_only = known_only, .whole_mail_addresses = whole_mail};
            const std::vector<Link> whole = rendered_links(text, options);
            const std::vector<Link> by_runs = links_by_runs(text, options);
            std::vector<Link> expected;
            std::size_t next = 0;
            for (const Link& link : by_runs) {
                while (next < whole.size() && !(whole[next] == link)) {
                    EXPECT_FALSE(could_be_domain(whole[next])) << "missed " << whole[next].href << " in: " << text;
                    ++next;
                }
                ASSERT_LT(next, whole.size()) << "not in the whole rendering: " << link.href << " in: " << text;
                ++next;
            }
            for (; next < whole.size(); ++next)
                EXPECT_FALSE(could_be_domain(whole[next])) << "missed " << whole[next].href << " in: " << text;
        }
    }
}

class DomainLinkRuns : public testing::TestWithParam<const char*> {};

TEST_P(DomainLinkRuns, GiveTheWholeRenderingsLinks) { expect_same_links(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Texts, DomainLinkRuns,
                         testing::Values("", "sources.list", "See example.org, and sources.list.",
                                         "user@lists.example.org", "mailto:a@b.org and https://x.io/a.b c.de",
                                         "(see a.out)", "\"dpkg.cfg\"", "x<y.zz>w", "a&b.cc d{e.ff",
                                         "1.5 v2.0 end. a.B", "no\u00A0space.here", "wide\u3000gap.io", "em\u2003a.bc",
                                         "ogham\u1680b.cd", "nel\u0085c.de",
                                         "\xC2\xC2\xA0"
                                         "d.ef",
                                         "\xE2\x80", "broken\xE2\x80.xy",
                                         "\xE2\x80\xA0"
                                         "dagger.gh",
                                         "line\nfeed.io\r\ntab\tt.uk", "..a..b.cd", "a.b.c.d.e.ff/g.hh", "x@y@z.io",
                                         "https://a.bc.de.fg http://b.cd", "Section 2.1 s.io"));

// Random texts of the pieces that matter to links, with a fixed seed.
TEST(DomainLinkRuns, GiveTheWholeRenderingsLinksOnRandomTexts) {
    constexpr std::array<std::string_view, 24> pieces = {"a", "b", "Z", "7",   ".",      ".io",    ".list", "-",
                                                         "@", "/", ":", "://", " ",      "\n",     "\"",    "'",
                                                         "<", "&", "(", ")",   "\u00A0", "\u3000", "\xE2",  "https://"};
    std::mt19937 random(20261214);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 40);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
        expect_same_links(text);
        if (testing::Test::HasFailure()) return;
    }
}

}  // namespace
}  // namespace vellumo::check
