/*
 * Supplies the built-in HTML templates and turns settings paths into file paths. Each template is
 * a constant string with brace-delimited placeholders such as {TITLE} or {CONTENT}, which the
 * renderers fill in. builtin_templates copies all ten into a new TemplateSet, so a caller can
 * replace one field, as the tests do, without touching the constants. resolve_below_root converts
 * a UTF-8 settings path and places a relative one under the render root.
 */
#include "templates.hpp"

#include "vellumo/internal/file_io.hpp"

namespace vellumo::render {

namespace {

// Page skeleton. The CSS placeholders sit inside head in a fixed order: reset, variables, layout,
// blocks, header and cover. The rendered header and body go inside body.
constexpr std::string_view builtin_base =
    "<!doctype html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\"/>\n"
    "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
    "  <title>{TITLE}</title>\n  {CSS_RESET}\n  {CSS_VARIABLES}\n  {CSS_LAYOUT}\n  {CSS_BLOCKS}\n"
    "  {CSS_HEADER}\n  {CSS_COVER}\n</head>\n<body>\n  {HEADER}\n  {BODY}\n</body>\n</html>\n";

// Two-column shell: an outline aside holding its title and navigation, next to the main content
// area.
constexpr std::string_view builtin_layout =
    "<div class=\"vlm-shell\">\n  <div class=\"vlm-layout\">\n    <aside class=\"vlm-outline\">\n"
    "      <div class=\"vlm-outline-title\">{OUTLINE_TITLE}</div>\n"
    "      <nav class=\"vlm-outline-nav\">\n        {OUTLINE}\n      </nav>\n    </aside>\n\n"
    "    <main class=\"vlm-content\">\n      {CONTENT}\n    </main>\n  </div>\n</div>";

constexpr std::string_view builtin_header =
    "<header class=\"vlm-header\" id=\"header\">\n  <div class=\"vlm-header-inner\">\n"
    "    <img class=\"vlm-header-logo\" src=\"{HEADER_SVG_SRC}\" alt=\"\"/>\n"
    "    <div class=\"vlm-header-text\">\n      <div class=\"vlm-header-left\">{HEADER_LEFT}</div>\n"
    "      <div class=\"vlm-header-center\">{HEADER_CENTER}</div>\n"
    "      <div class=\"vlm-header-right\">{HEADER_RIGHT}</div>\n    </div>\n  </div>\n</header>";

// {HLEVEL} appears in both the opening and the closing heading tag, so one value must fill both
// for the markup to stay balanced.
constexpr std::string_view builtin_section =
    "<section class=\"vlm-section lvl-{LEVEL}\" id=\"{ANCHOR}\">\n"
    "  <h{HLEVEL} class=\"vlm-section-title\">\n    <span class=\"vlm-secnum\">{SECNUM}</span>\n"
    "    <span class=\"vlm-title\">{TITLE}</span>\n  </h{HLEVEL}>\n"
    "  <div class=\"vlm-section-body\">\n    {CONTENT}\n  </div>\n</section>";

constexpr std::string_view builtin_paragraph = "<p class=\"vlm-paragraph\">{TEXT}</p>";

// {TAG} names both the opening and the closing tag, so one value makes the list either a ul or an
// ol.
constexpr std::string_view builtin_list = "<{TAG} class=\"vlm-list {LIST_CLASS}\">\n{ITEMS}\n</{TAG}>";

// {WIDTH_ATTR} follows the alt attribute with no space, so any value put there must carry its own
// leading space, as in ' style="max-width:56%;"' in the tests.
constexpr std::string_view builtin_figure =
    "<figure class=\"vlm-figure\">\n"
    "  <img class=\"vlm-figure-img\" src=\"{SRC}\" alt=\"{ALT}\"{WIDTH_ATTR}/>\n  {CAPTION}\n</figure>";

// {CONTENT} sits directly between the code tags with no added white space, so the preformatted
// text shows exactly what is filled in.
constexpr std::string_view builtin_code_block =
    "<div class=\"vlm-codeblock\">\n  {CAPTION}\n"
    "  <pre class=\"vlm-pre\"><code class=\"vlm-code language-{LANGUAGE}\">{CONTENT}</code></pre>\n</div>";

constexpr std::string_view builtin_admonition =
    "<aside class=\"vlm-admonition vlm-admonition-{LEVEL}\">\n"
    "  <div class=\"vlm-admonition-title\">{TITLE}</div>\n"
    "  <div class=\"vlm-admonition-body\">{CONTENT}</div>\n</aside>";

constexpr std::string_view builtin_table =
    "<div class=\"vlm-table\">\n  {CAPTION}\n  <div class=\"vlm-table-scroll\">\n    {TABLE}\n  </div>\n</div>";

}  // namespace

// Each call builds new std::string copies, so the returned set belongs to the caller and can be
// changed freely.
TemplateSet builtin_templates() {
    return TemplateSet{
        .base = std::string(builtin_base),
        .layout = std::string(builtin_layout),
        .header = std::string(builtin_header),
        .section = std::string(builtin_section),
        .paragraph = std::string(builtin_paragraph),
        .list = std::string(builtin_list),
        .figure = std::string(builtin_figure),
        .code_block = std::string(builtin_code_block),
        .admonition = std::string(builtin_admonition),
        .table = std::string(builtin_table),
    };
}

std::filesystem::path resolve_below_root(const std::filesystem::path& render_root, std::string_view path) {
    // Settings and trees hold UTF-8, whatever the platform's narrow encoding is.
    const std::filesystem::path file = file_io::path_from_utf8(path);
    // An absolute path is returned as converted. A relative one such as "imgs/a.png" under the
    // root "/r" becomes "/r/imgs/a.png".
    return file.is_absolute() ? file : render_root / file;
}

}  // namespace vellumo::render
