#pragma once

// The HTML renderer. A page is made of the tree and of what load_render_inputs
// reads for it from below the render root: the settings (the `render:` section
// of SIDECAR/sidecar.yaml), the ten templates, the style sheets and the images.
// render_html then builds the self-contained page from the tree and those
// inputs without reading any file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellumo/ast/document.hpp"
#include "vellumo/error.hpp"

namespace vellumo::render {

// The project's SIDECAR file, relative to the render root: the render settings
// always come from there, whichever SIDECAR file the command line was given.
inline constexpr std::string_view settings_file = "SIDECAR/sidecar.yaml";

// ---------------------------------------------------------------------------
// Settings

// A yes/no setting that may also be left unset; unset counts as yes wherever a
// switch is tested.
enum class Flag { unset, yes, no };

// Whether a switch is on: unset counts as yes.
constexpr bool is_on(Flag flag) { return flag != Flag::no; }

struct HeaderSettings {
    std::string logo;
    std::string left;
    std::string center;
    std::string right;
    Flag enabled = Flag::unset;
    friend bool operator==(const HeaderSettings&, const HeaderSettings&) = default;
};

struct CoverSettings {
    Flag enabled = Flag::unset;
    friend bool operator==(const CoverSettings&, const CoverSettings&) = default;
};

// How an outline entry with entries below it is written: `rows` puts a row
// holding its link inside the summary that opens and closes it; `toggles` puts
// the link beside a summary that only opens and closes, so that no block and no
// link stands inside a summary.
enum class OutlineMarkup { rows, toggles };

struct OutlineSettings {
    std::string title;  // empty shows as "Outline"
    std::optional<std::uint8_t> max_depth;
    Flag enabled = Flag::unset;
    OutlineMarkup markup = OutlineMarkup::rows;
    friend bool operator==(const OutlineSettings&, const OutlineSettings&) = default;
};

// Where each template is looked for first. A default-constructed value holds
// the default paths, which are also the second candidates of the fallback chain.
struct TemplatePaths {
    std::string base = "SIDECAR/templates/base.html";
    std::string layout = "SIDECAR/templates/layout.html";
    std::string header = "SIDECAR/templates/header.html";
    std::string section = "SIDECAR/templates/section.html";
    std::string paragraph = "SIDECAR/templates/paragraph.html";
    std::string list = "SIDECAR/templates/list.html";
    std::string figure = "SIDECAR/templates/figure.html";
    std::string code_block = "SIDECAR/templates/code_block.html";
    std::string admonition = "SIDECAR/templates/admonition.html";
    std::string table = "SIDECAR/templates/table.html";
    friend bool operator==(const TemplatePaths&, const TemplatePaths&) = default;
};

// The style sheets inlined into the page; an empty cover path means none.
struct StylePaths {
    std::string reset = "SIDECAR/css/reset.css";
    std::string variables = "SIDECAR/css/variables.css";
    std::string layout = "SIDECAR/css/layout.css";
    std::string blocks = "SIDECAR/css/blocks.css";
    std::string header = "SIDECAR/css/header.css";
    std::string cover;
    friend bool operator==(const StylePaths&, const StylePaths&) = default;
};

// Writing comforts, each off unless the settings turn it on.
struct ParagraphSettings {
    bool joined = false;  // the lines of a paragraph joined by spaces, no bold first line
    friend bool operator==(const ParagraphSettings&, const ParagraphSettings&) = default;
};

// Which bare dotted words become links: every word whose last label is two or
// more lowercase letters, or only those whose last label is a top-level domain.
enum class DomainLinks { any, known };

struct LinkSettings {
    DomainLinks domains = DomainLinks::any;
    bool mail = false;      // user@host.tld links as a whole, as mailto:
    bool sections = false;  // "Section 2.1", "section 2.1", "§ 2.1" link to that section
    friend bool operator==(const LinkSettings&, const LinkSettings&) = default;
};

// A default-constructed value holds the default settings.
struct RenderConfig {
    HeaderSettings header;
    CoverSettings cover;
    OutlineSettings outline;
    TemplatePaths templates;
    StylePaths css;
    std::map<std::string, bool, std::less<>> components;  // component name -> enabled
    ParagraphSettings paragraphs;
    LinkSettings links;
    friend bool operator==(const RenderConfig&, const RenderConfig&) = default;
};

// ---------------------------------------------------------------------------
// Templates

// The ten HTML templates; the files that replace the built-in texts are read
// by load_render_inputs.
struct TemplateSet {
    std::string base;
    std::string layout;
    std::string header;
    std::string section;
    std::string paragraph;
    std::string list;
    std::string figure;
    std::string code_block;
    std::string admonition;
    std::string table;
    friend bool operator==(const TemplateSet&, const TemplateSet&) = default;
};

// The texts used when no template file can be read.
TemplateSet builtin_templates();

// ---------------------------------------------------------------------------
// Inputs: everything a page is made of besides the tree, read before
// rendering starts

// What a file read for the page is used as.
enum class InputRole { settings, template_file, style_sheet, image };

// "render settings", "template", "style sheet", "image".
std::string_view input_role_name(InputRole role);

// One file the page was looked up in.
struct InputFile {
    InputRole role = InputRole::settings;
    std::string reference;       // as written in the settings or the tree
    std::filesystem::path path;  // where it was looked for
    bool read = false;           // false: absent or unreadable, so a fallback was used
    friend bool operator==(const InputFile&, const InputFile&) = default;
};

// The texts of the inlined style sheets; nothing where a sheet is not set or
// cannot be read as UTF-8.
struct StyleSheets {
    std::optional<std::string> reset;
    std::optional<std::string> variables;
    std::optional<std::string> layout;
    std::optional<std::string> blocks;
    std::optional<std::string> header;
    std::optional<std::string> cover;
    friend bool operator==(const StyleSheets&, const StyleSheets&) = default;
};

// The bytes of each image file that could be read, by its reference as written.
using ImageFiles = std::map<std::string, std::string, std::less<>>;

struct RenderInputs {
    RenderConfig config;
    TemplateSet templates = builtin_templates();
    StyleSheets styles;
    ImageFiles images;
    std::vector<InputFile> files;  // every file looked for, in the order of looking
};

struct LoadOptions {
    // Refuse every file that lies outside the sandbox's boundary: an absolute
    // path, a path that climbs out with "..", or a symbolic link that leads
    // outside; and a file with more than one hard link, since a hard link can
    // give any file of the same file system a name inside. Each file is opened
    // first and what was opened is checked, so swapping a link in meanwhile
    // gains nothing.
    bool sandbox = false;
    // The sandbox's boundary: the render root or a directory below it. Empty:
    // the render root.
    std::filesystem::path sandbox_boundary{};
    // The settings file's text as the caller holds it (an editor's unsaved
    // SIDECAR file); the file itself is then not read.
    std::optional<std::string_view> settings_text{};
};

// The sandbox's failures: a file outside the boundary (`boundary` empty when
// it is the render root) or a file with several names. `role` is an input
// role's name or "input file" and "SIDECAR file" for the files of a project.
[[nodiscard]] Error outside_sandbox_error(std::string_view role, std::string_view path,
                                          const std::filesystem::path& boundary = {});
[[nodiscard]] Error hard_linked_error(std::string_view role, std::string_view path);

// Reads what rendering `document` needs: SIDECAR/sidecar.yaml's render
// settings, the templates along their fallback chains, the style sheets, the
// images of the figures shown and the header logo. Relative paths resolve
// against `render_root`. Files that are absent, unreadable, not regular files
// or not UTF-8 fall back silently. Fails in the sandbox, naming the first
// path that leads outside it; and when a template, style sheet or image is
// larger than what is left of the page's 2 GiB (an error of ErrorKind::limit),
// before it is read.
[[nodiscard]] Result<RenderInputs> load_render_inputs(const ast::Document& document,
                                                      const std::filesystem::path& render_root,
                                                      const LoadOptions& options = {});

// ---------------------------------------------------------------------------
// Rendering

// Renders the whole self-contained HTML page from the tree and the files that
// load_render_inputs read for it; reads no file and prints nothing. Fails only
// (ErrorKind::limit) when the page would exceed 2 GiB (templates that repeat a placeholder
// multiply the size of what they wrap at every level of nesting).
[[nodiscard]] Result<std::string> render_html(const ast::Document& document, const RenderInputs& inputs);

// Where a section's element lies in a rendered page: from the '<' of its start
// tag to just after its end tag, and the id it carries, as written in the page.
struct SectionSpan {
    std::string id;
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const SectionSpan&, const SectionSpan&) = default;
};

// The same page, and in `sections` where each section's element lies in it,
// in document order (a section before the sections inside it). `sections` is
// empty when the page has no section elements, and also when their places
// cannot be told for sure: templates whose placeholders change the body's
// text after the sections were rendered into it.
[[nodiscard]] Result<std::string> render_html(const ast::Document& document, const RenderInputs& inputs,
                                              std::vector<SectionSpan>& sections);

// The same page handed to `out` in pieces as it is produced, never held whole.
// On failure the pieces handed on so far are not a page and must be dropped.
[[nodiscard]] Result<void> render_html(const ast::Document& document, const RenderInputs& inputs,
                                       const std::function<void(std::string_view)>& out);

// Loads what the page needs from below `render_root` (load_render_inputs,
// without the sandbox), then renders it as above.
[[nodiscard]] Result<std::string> render_html(const ast::Document& document, const std::filesystem::path& render_root);

}  // namespace vellumo::render
