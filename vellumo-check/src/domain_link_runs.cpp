#include "domain_link_runs.hpp"

#include <cstddef>
#include <utility>

#include "link_rules.hpp"
#include "text_chars.hpp"

namespace vellumo::check {

namespace {

// The renderer's token-stop rule, byte for byte: the length of the stop that
// starts at `pos`, or 0.
std::size_t stop_length_at(std::string_view text, std::size_t pos) {
    if (!(render::text_chars::byte_class(text[pos]) & render::text_chars::may_stop)) return 0;
    if (static_cast<unsigned char>(text[pos]) < 0x80) return 1;
    return render::link_rules::token_stop_length_at(text, pos);
}

// Whether the byte at `pos` belongs to a stop: one starts there, or a white
// space of two or three bytes (no longer one exists) started before it. The
// bytes after a stop's first are continuation bytes, where none starts, so
// every stop is found wherever a scan begins.
bool in_stop(std::string_view text, std::size_t pos) {
    if (stop_length_at(text, pos) != 0) return true;
    if (static_cast<unsigned char>(text[pos]) < 0x80) return false;
    return (pos >= 1 && stop_length_at(text, pos - 1) >= 2) || (pos >= 2 && stop_length_at(text, pos - 2) >= 3);
}

// A link's parts in the renderer's output: `<a href="HREF" ...>TEXT</a>`.
void visit_links(std::string_view html, const std::function<void(const RenderedLink&)>& visit) {
    constexpr std::string_view open = "<a href=\"";
    for (std::size_t at = html.find(open); at != std::string_view::npos; at = html.find(open, at + 1)) {
        const std::size_t href_end = html.find('"', at + open.size());
        const std::size_t text_start = html.find('>', href_end) + 1;
        const std::size_t text_end = html.find("</a>", text_start);
        visit({html.substr(at + open.size(), href_end - at - open.size()),
               html.substr(text_start, text_end - text_start)});
    }
}

// The run of token characters that holds `pos` (a byte that is no token
// stop), as [first, second).
std::pair<std::size_t, std::size_t> token_run_around(std::string_view text, std::size_t pos) {
    std::size_t first = pos;
    while (first > 0 && !in_stop(text, first - 1)) --first;
    std::size_t last = pos + 1;
    while (last < text.size() && stop_length_at(text, last) == 0) ++last;
    return {first, last};
}

}  // namespace

void for_each_domain_link(std::string_view text, const render::InlineOptions& options,
                          const std::function<void(const RenderedLink&)>& visit) {
    std::string html;
    std::size_t rendered_to = 0;  // the end of the last run rendered
    for (std::size_t dot = text.find('.'); dot != std::string_view::npos; dot = text.find('.', dot + 1)) {
        if (dot < rendered_to || dot + 1 >= text.size() || !render::text_chars::is_ascii_lower(text[dot + 1])) continue;
        const auto [first, last] = token_run_around(text, dot);
        html.clear();
        render::append_inline(html, text.substr(first, last - first), options);
        visit_links(html, visit);
        rendered_to = last;
    }
}

}  // namespace vellumo::check
