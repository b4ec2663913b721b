#pragma once

// Finds where the first link of a token run begins, in one pass.
//
// A run is a stretch of text without token stops, so every token that starts
// inside it ends at the run's end. The running-text rule tests every position
// of the run in turn (a rejected bare token consumes one character); doing that
// literally costs the run's length at every position. Here the run is walked
// once from its end towards its start, keeping for the current position the
// nearest dot, slash, "@", ... to its right. With those, each position answers
// the bare-domain test in constant time, and the leftmost position that would
// start a link is the one the literal rule reaches first.

#include <cstddef>
#include <optional>
#include <string_view>

#include "inline.hpp"
#include "link_rules.hpp"
#include "text_chars.hpp"

namespace vellumo::render {

struct LinkStart {
    std::size_t offset = 0;   // where the link token begins inside the run
    bool has_scheme = false;  // scheme link; otherwise a bare domain
};

namespace link_start_detail {

// Nearest interesting characters at or right of the current position; the
// run's size stands for "none".
struct Lookahead {
    std::size_t dot, slash, not_host, letter, bad_label_join, at_sign, scheme_separator;
    bool slash_ends_top_label = false;  // host_ends_in_top_label at `slash`
    bool known_only = false;            // top labels must be known top-level domains

    Lookahead(std::size_t none, bool known_top_labels_only)
        : dot(none),
          slash(none),
          not_host(none),
          letter(none),
          bad_label_join(none),
          at_sign(none),
          scheme_separator(none),
          known_only(known_top_labels_only) {}

    void step_to(std::string_view run, std::size_t pos) {
        const char c = run[pos];
        if (c == '.') dot = pos;
        if (c == '/') {
            slash = pos;
            slash_ends_top_label = link_rules::host_ends_in_top_label(run, pos, known_only);
        }
        if (!link_rules::is_host_char(c)) not_host = pos;
        if (text_chars::is_ascii_letter(c)) letter = pos;
        if (pos + 1 < run.size() && link_rules::is_bad_label_join(c, run[pos + 1])) bad_label_join = pos;
        if (c == '@') at_sign = pos;
        if (c == ':' && run.substr(pos).starts_with("://")) scheme_separator = pos;
    }
};

// Where the core ends for a token that starts at an ASCII letter or digit,
// taking no opening bracket into account. The real split keeps a closing
// bracket only when the token holds its opening kind, but that never changes
// the domain test: an opening bracket before the first "/" puts a non-host
// character into the host, and after the first "/" the host is fixed while the
// closing brackets and punctuation in question hold neither "@" nor the "/"
// that ends "://".
inline std::size_t shortest_core_end(std::string_view run) {
    std::size_t end = run.size();
    while (end > 0 && link_rules::is_tail_char(run[end - 1], link_rules::OpeningBrackets{})) --end;
    return end;
}

// The bare-domain test for the token starting at `pos` (an ASCII letter or
// digit). Two steps of the domain rule need no test here: trailing "/" never
// move the host's end, which is the first "/" anyway; and a version or decimal
// number always ends in a label of digits, which the last-label test rejects.
inline bool is_domain_start(const Lookahead& here, std::size_t core_end, bool core_end_has_top_label) {
    // No "@" and no "://" inside the core.
    if (here.at_sign < core_end || here.scheme_separator + 3 <= core_end) return false;

    // The host runs to the first "/"; it needs a dot, so at least two labels.
    const bool host_ends_at_slash = here.slash < core_end;
    const std::size_t host_end = host_ends_at_slash ? here.slash : core_end;
    if (here.dot >= host_end) return false;

    // Last label: two or more lowercase letters (so the host ends in neither
    // "." nor "-").
    if (!(host_ends_at_slash ? here.slash_ends_top_label : core_end_has_top_label)) return false;

    // First label holds a letter.
    if (here.letter >= here.dot) return false;

    // Labels: only letters, digits and "-", none empty, none with "-" at an edge.
    // The host starts with a letter or digit and ends with a letter, so only
    // joins between characters inside it remain to check.
    if (here.not_host < host_end) return false;
    return here.bad_label_join + 1 >= host_end;
}

// The search over every position of the run.
inline std::optional<LinkStart> leftmost_link_start(std::string_view run, bool known_only) {
    const std::size_t core_end = shortest_core_end(run);
    const bool core_end_has_top_label = link_rules::host_ends_in_top_label(run, core_end, known_only);
    // Every scheme holds a ":"; without a "/" every host ends where the core
    // does, so without a top label there no position can begin a link (a long
    // dotted word is rejected without being walked).
    constexpr auto npos = std::string_view::npos;
    const bool may_hold_scheme = run.find(':') != npos;
    if (!may_hold_scheme && !core_end_has_top_label && run.find('/') == npos) return std::nullopt;

    std::optional<LinkStart> leftmost;
    Lookahead here(run.size(), known_only);
    for (std::size_t pos = run.size(); pos-- > 0;) {
        here.step_to(run, pos);
        if (may_hold_scheme && link_rules::scheme_length_at(run, pos) != 0)
            leftmost = LinkStart{pos, true};
        else if (text_chars::is_ascii_alnum(run[pos]) && is_domain_start(here, core_end, core_end_has_top_label))
            leftmost = LinkStart{pos, false};
    }
    return leftmost;
}

}  // namespace link_start_detail

// The leftmost position of the run at which a scheme link or a bare-domain link
// begins, or nothing when every character of the run stays plain text. With
// `known_only`, a bare domain's last label must be a known top-level domain.
inline std::optional<LinkStart> find_link_start(std::string_view run, bool known_only = false) {
    using link_start_detail::leftmost_link_start;
    // Every scheme holds a ":". Without one, no link begins at or left of the
    // last "@": the core of a token starting there holds it ("@" is never part
    // of a tail), and a domain holds none. So "user@host.io" is searched from
    // "host.io" on.
    constexpr auto npos = std::string_view::npos;
    if (run.find('@') == npos || run.find(':') != npos) return leftmost_link_start(run, known_only);
    const std::size_t at = run.rfind('@');
    // The host after the "@" is usually a domain as it stands, which makes it
    // the leftmost start without a search.
    const std::string_view host = run.substr(at + 1);
    if (!host.empty() && text_chars::is_ascii_alnum(host.front()) &&
        is_link_domain(split_link_tail(host).first, known_only))
        return LinkStart{at + 1, false};
    std::optional<LinkStart> start = leftmost_link_start(host, known_only);
    if (start) start->offset += at + 1;
    return start;
}

}  // namespace vellumo::render
