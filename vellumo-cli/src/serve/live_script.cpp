#include "serve/live_script.hpp"

#include <algorithm>

#include "vellumo/internal/text.hpp"

namespace vellumo::cli::serve {

namespace {

// The script follows the event stream. A "page" event newer than the page
// shown reloads it, keeping the scroll position (saved for the reloaded page
// in sessionStorage); a "report" event shows the report above the page, or in
// the report page's own pre element.
constexpr std::string_view script_body = R"js(
(() => {
  const shown = BUILD;
  const key = 'vellumo-live-scroll';
  if ('scrollRestoration' in history) history.scrollRestoration = 'manual';
  const saved = sessionStorage.getItem(key);
  if (saved) {
    sessionStorage.removeItem(key);
    const [x, y] = JSON.parse(saved);
    const restore = () => window.scrollTo(x, y);
    restore();
    window.addEventListener('load', restore);
  }
  let overlay = null;
  const showReport = (text) => {
    const own = document.getElementById('vellumo-live-report');
    if (own) { own.textContent = text; return; }
    if (!overlay) {
      overlay = document.createElement('pre');
      overlay.id = 'vellumo-live-overlay';
      overlay.setAttribute('role', 'alert');
      overlay.style.cssText = 'position:fixed;top:0;left:0;right:0;max-height:80vh;overflow:auto;margin:0;' +
        'padding:1em 1.5em;z-index:2147483647;background:#fff4f4;color:#5c0000;border-bottom:4px solid #c00;' +
        'font:14px/1.45 ui-monospace,monospace;white-space:pre-wrap;box-shadow:0 4px 16px rgba(0,0,0,.25)';
      document.body.appendChild(overlay);
    }
    overlay.textContent = text;
  };
  const events = new EventSource('/events');
  events.addEventListener('report', (e) => showReport(e.data));
  events.addEventListener('page', (e) => {
    if (Number(e.lastEventId) <= shown) {
      if (overlay) { overlay.remove(); overlay = null; }
      return;
    }
    events.close();
    sessionStorage.setItem(key, JSON.stringify([window.scrollX, window.scrollY]));
    location.reload();
  });
  window.addEventListener('pagehide', () => events.close());
})();
)js";

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

std::size_t last_body_end(std::string_view page) {
    constexpr std::string_view tag = "</body>";
    if (page.size() < tag.size()) return std::string_view::npos;
    for (std::size_t at = page.size() - tag.size() + 1; at-- > 0;) {
        const bool same = std::equal(tag.begin(), tag.end(), page.begin() + static_cast<std::ptrdiff_t>(at),
                                     [](char a, char b) {
                                         return a == text::ascii_lower(b);
                                     });
        if (same) return at;
    }
    return std::string_view::npos;
}

}  // namespace

std::string live_script(std::uint64_t build) {
    std::string body(script_body);
    body.replace(body.find("BUILD"), 5, std::to_string(build));
    return "<script>" + body + "</script>\n";
}

std::string add_live_script(std::string_view page, std::uint64_t build) {
    const std::size_t at = std::min(last_body_end(page), page.size());
    std::string out;
    out.reserve(page.size() + script_body.size() + 32);
    out += page.substr(0, at);
    out += live_script(build);
    out += page.substr(at);
    return out;
}

std::string report_page(std::string_view report, std::uint64_t build) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Build failed</title>\n</head>\n<body>\n"
        "<pre id=\"vellumo-live-report\" role=\"alert\" style=\"margin:0;padding:1em 1.5em;background:#fff4f4;"
        "color:#5c0000;font:14px/1.45 ui-monospace,monospace;white-space:pre-wrap\">";
    page += escape_html(report);
    page += "</pre>\n</body>\n</html>\n";
    return add_live_script(page, build);
}

}  // namespace vellumo::cli::serve
