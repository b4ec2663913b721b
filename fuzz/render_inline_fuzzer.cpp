// Running text and the link rules on any UTF-8 text, compared with a literal
// model of the rules (support/inline_reference.hpp). The renderer finds links
// in one pass over each run of token characters; the model re-tests every
// position the way the rules are written, so any shortcut that changes the
// outcome shows up as a difference.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "inline.hpp"
#include "support/check.hpp"
#include "support/inline_reference.hpp"
#include "vellumo/internal/text.hpp"

namespace {

using vellumo::fuzz::require;
namespace model = vellumo::fuzz::reference;
namespace render = vellumo::render;

// The model is quadratic in the length of a word; longer inputs add nothing.
constexpr std::size_t max_input = 4096;

void report(std::string_view what, std::string_view actual, std::string_view expected) {
    std::fprintf(stderr, "%.*s\n  actual:   %.*s\n  expected: %.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(actual.size()), actual.data(), static_cast<int>(expected.size()), expected.data());
}

// Markup that render_inline makes itself; every other "<" must be escaped.
bool only_own_tags(std::string_view html) {
    for (std::size_t pos = html.find('<'); pos != std::string_view::npos; pos = html.find('<', pos + 1)) {
        const std::string_view rest = html.substr(pos);
        if (!rest.starts_with("<a href=\"") && !rest.starts_with("<a class=\"vlm-section-link\" href=\"#") &&
            !rest.starts_with("</a>") && !rest.starts_with("<br/>"))
            return false;
    }
    return true;
}

// The render settings that change the link rules, one at a time and together.
std::vector<render::InlineOptions> link_settings() {
    static const render::SectionAnchors anchors = {{"1", "s-1"}, {"2.1", "s-2-1"}, {"2", "a&b"}};
    return {{.known_domains_only = true},
            {.whole_mail_addresses = true},
            {.sections = &anchors},
            {.known_domains_only = true, .whole_mail_addresses = true, .sections = &anchors}};
}

// Under each link setting the same safety holds, and appending to a string
// that holds text already keeps that text: a run that the link rules take
// over after an escape in it was written is taken back only to where it began.
void check_link_settings(std::string_view text) {
    for (const render::InlineOptions& options : link_settings()) {
        std::string html;
        render::append_inline(html, text, options);
        require(only_own_tags(html), "no raw \"<\" besides the links and line breaks, under every link setting");
        require(html.find('{') == std::string::npos, "no \"{\" survives escaping, under every link setting");
        std::string appended = "x&amp;";
        render::append_inline(appended, text, options);
        require(appended == "x&amp;" + html, "append_inline appends the same text under every link setting");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size > max_input || !vellumo::text::is_valid_utf8(text)) return 0;

    const std::string html = render::render_inline(text);
    const std::string expected = model::render_inline(text);
    if (html != expected) report("render_inline differs from the rules", html, expected);
    require(html == expected, "render_inline follows the running-text rules");
    require(only_own_tags(html), "no raw \"<\" besides the links and line breaks");
    require(html.find('{') == std::string::npos, "no \"{\" survives escaping");

    std::string appended = "x";
    render::append_inline(appended, text);
    require(appended == "x" + html, "append_inline appends what render_inline returns");
    check_link_settings(text);

    require(render::escape_html(text) == model::escape_html(text),
            "escape_html replaces the five characters and \"{\"");

    // The whole input as one link token.
    const auto [core, tail] = render::split_link_tail(text);
    require(core.data() == text.data() && core.size() + tail.size() == text.size() &&
                tail.data() == text.data() + core.size(),
            "core and tail are the token's two halves");
    require(std::pair(core, tail) == model::split_link_tail(text), "split_link_tail follows the tail rules");
    const bool linked = render::is_link_domain(core);
    if (linked != model::is_link_domain(core)) report("is_link_domain differs for", core, linked ? "no" : "yes");
    require(linked == model::is_link_domain(core), "is_link_domain follows the domain rules");
    require(render::is_link_domain(text) == model::is_link_domain(text), "is_link_domain follows the domain rules");
    return 0;
}
