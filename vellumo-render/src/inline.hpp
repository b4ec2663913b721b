#pragma once

// Escaping and running-text rendering shared by every block renderer.

#include <string>
#include <string_view>
#include <utility>

namespace vellumo::render {

// Makes text safe between tags and inside double-quoted attributes:
// & < > " ' become &amp; &lt; &gt; &quot; &#39;. "{" also becomes &#123;, so
// that document text can never be mistaken for a template placeholder.
std::string escape_html(std::string_view text);
void append_escaped_html(std::string& out, std::string_view text);

// Paragraph and list-item text: escaped, line feeds as <br/>, and scheme links,
// mail links and bare domains turned into links that open in a new window.
std::string render_inline(std::string_view text);
void append_inline(std::string& out, std::string_view text);

// Splits trailing punctuation and unmatched closing brackets off a link token.
// Returns {core, tail}; core + tail == token.
std::pair<std::string_view, std::string_view> split_link_tail(std::string_view token);

// Whether a bare token (without scheme) is linked as a domain.
bool is_link_domain(std::string_view core);

}  // namespace vellumo::render
