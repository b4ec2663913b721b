#pragma once

// Escaping and running-text rendering shared by every block renderer.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace vellumo::render {

// Makes text safe between tags and inside double-quoted attributes:
// & < > " ' become &amp; &lt; &gt; &quot; &#39;. "{" also becomes &#123;, so
// that document text can never be mistaken for a template placeholder.
std::string escape_html(std::string_view text);
void append_escaped_html(std::string& out, std::string_view text);

// Section numbers without their trailing dots ("2.1") to the anchors of their
// sections (not escaped).
using SectionAnchors = std::map<std::string, std::string, std::less<>>;

// What running text links beyond the default rules. A default value gives the
// default rules exactly.
struct InlineOptions {
    bool known_domains_only = false;           // a bare domain's last label must be a known top-level domain
    bool whole_mail_addresses = false;         // user@host.tld links as mailto:, not only its host
    const SectionAnchors* sections = nullptr;  // "Section 2.1", "section 2.1", "§ 2.1" link to these
};

// Paragraph and list-item text: escaped, line feeds as <br/>, and scheme links,
// mail links and bare domains turned into links that open in a new window.
std::string render_inline(std::string_view text);
void append_inline(std::string& out, std::string_view text);
void append_inline(std::string& out, std::string_view text, const InlineOptions& options);

// Splits trailing punctuation and unmatched closing brackets off a link token.
// Returns {core, tail}; core + tail == token.
std::pair<std::string_view, std::string_view> split_link_tail(std::string_view token);

// Whether a bare token (without scheme) is linked as a domain; with
// `known_only`, its last label must also be a known top-level domain.
bool is_link_domain(std::string_view core);
bool is_link_domain(std::string_view core, bool known_only);

}  // namespace vellumo::render
