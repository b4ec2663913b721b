#include "vellumo/render.hpp"

#include <initializer_list>
#include <optional>

#include "config.hpp"
#include "default_inputs.hpp"
#include "header.hpp"
#include "page_budget.hpp"
#include "sandbox.hpp"
#include "templates.hpp"
#include "vellumo/internal/messages.hpp"
#include "vellumo/internal/open_file.hpp"

namespace vellumo::render {

namespace fs = std::filesystem;

namespace {

// The code block's chain has a third file candidate with a hyphenated name.
constexpr std::string_view hyphenated_code_block_path = "SIDECAR/templates/code-block.html";

bool is_left_as_written(std::string_view image_reference) {
    return image_reference.starts_with("data:") || image_reference.starts_with("http://") ||
           image_reference.starts_with("https://");
}

bool is_default_template_path(std::string_view reference) {
    if (reference == hyphenated_code_block_path) return true;
    const TemplatePaths templates;
    for (const std::string* path :
         {&templates.base, &templates.layout, &templates.header, &templates.section, &templates.paragraph,
          &templates.list, &templates.figure, &templates.code_block, &templates.admonition, &templates.table}) {
        if (reference == *path) return true;
    }
    return false;
}

bool is_default_style_sheet_path(std::string_view reference) {
    const StylePaths styles;
    for (const std::string* path : {&styles.reset, &styles.variables, &styles.layout, &styles.blocks, &styles.header}) {
        if (reference == *path) return true;
    }
    return false;
}

// Whether the program looks for `reference` whatever the settings say, as
// a file of any kind.
bool is_any_default_path(std::string_view reference) {
    return reference == settings_file || is_default_template_path(reference) || is_default_style_sheet_path(reference);
}

// Reads the files below one render root and keeps the list of what it looked for.
class InputReader {
public:
    InputReader(const fs::path& render_root, const LoadOptions& options, std::vector<InputFile>& files)
        : root_(render_root), files_(files) {
        if (options.sandbox) sandbox_.emplace(render_root, options.sandbox_boundary);
    }

    // The UTF-8 text of the file that `reference` names, or nothing.
    [[nodiscard]] Result<std::optional<std::string>> text(InputRole role, std::string_view reference) {
        return read(role, reference, [](file_io::OpenFile&& file) { return std::move(file).text(); });
    }

    // The text the caller holds for the file that `reference` names, which
    // counts as read.
    [[nodiscard]] Result<std::optional<std::string>> given(InputRole role, std::string_view reference,
                                                           std::string_view text) {
        files_.push_back({role, std::string(reference), resolve_below_root(root_, reference), true});
        return std::optional<std::string>(text);
    }

    // The bytes of the file that `reference` names, or nothing.
    [[nodiscard]] Result<std::optional<std::string>> bytes(InputRole role, std::string_view reference) {
        return read(role, reference, [](file_io::OpenFile&& file) { return std::move(file).bytes(); });
    }

    // The text of the first candidate that can be read, or nothing. A candidate
    // equal to the one before it is the same file and is not read again.
    [[nodiscard]] Result<std::optional<std::string>> first_text(InputRole role,
                                                                std::initializer_list<std::string_view> candidates) {
        std::optional<std::string_view> previous;
        for (const std::string_view candidate : candidates) {
            if (previous == candidate) continue;
            previous = candidate;
            auto text = this->text(role, candidate);
            if (!text || *text) return text;
        }
        return std::nullopt;
    }

private:
    template <typename Reader>
    [[nodiscard]] Result<std::optional<std::string>> read(InputRole role, std::string_view reference,
                                                          const Reader& reader) {
        // An empty path names no file; a NUL byte would cut the path short and
        // open some other file.
        if (reference.empty() || reference.find('\0') != std::string_view::npos) return std::nullopt;
        const fs::path path = resolve_below_root(root_, reference);
        auto file = open(role, reference, path);
        if (!file) return forward_error(std::move(file));
        std::optional<std::string> contents;
        if (*file) {
            // The size is known before a byte is read: a file that cannot fit
            // into the page is not read at all.
            if (!budget_.fits(role, (*file)->size())) return fail(ErrorKind::limit, messages::render::page_too_large);
            if (auto read = reader(std::move(**file))) {
                budget_.take(role, read->size());
                contents = std::move(*read);
            }
        }
        files_.push_back({role, std::string(reference), path, contents.has_value()});
        return contents;
    }

    [[nodiscard]] Result<std::optional<file_io::OpenFile>> open(InputRole role, std::string_view reference,
                                                                const fs::path& path) const {
        if (sandbox_) {
            // A boundary below the render root leaves the default paths
            // below SIDECAR/ outside: they are not looked for there, while
            // a path that the project wrote fails.
            if (is_any_default_path(reference) && !sandbox_->names_inside(reference)) return std::nullopt;
            return sandbox_->open(role, reference);
        }
        auto file = file_io::OpenFile::open(path);
        if (!file) return std::nullopt;
        return std::optional<file_io::OpenFile>(std::move(*file));
    }

    const fs::path& root_;
    std::vector<InputFile>& files_;
    std::optional<Sandbox> sandbox_;
    PageBudget budget_;
};

[[nodiscard]] Result<std::string> load_template(InputReader& reader, std::initializer_list<std::string_view> candidates,
                                                std::string builtin) {
    auto text = reader.first_text(InputRole::template_file, candidates);
    if (!text) return forward_error(std::move(text));
    return text->value_or(std::move(builtin));
}

// The ten templates, in the load order: base, layout, header, section,
// paragraph, list, figure, code block (with its extra hyphenated candidate),
// admonition, table. Each tries its configured path, then its default path,
// then falls back to its built-in text.
[[nodiscard]] Result<TemplateSet> load_templates(InputReader& reader, const TemplatePaths& paths) {
    const TemplatePaths defaults;
    TemplateSet builtin = builtin_templates();
    TemplateSet set;
    const std::initializer_list<std::pair<std::string TemplateSet::*, std::string TemplatePaths::*>> members = {
        {&TemplateSet::base, &TemplatePaths::base},
        {&TemplateSet::layout, &TemplatePaths::layout},
        {&TemplateSet::header, &TemplatePaths::header},
        {&TemplateSet::section, &TemplatePaths::section},
        {&TemplateSet::paragraph, &TemplatePaths::paragraph},
        {&TemplateSet::list, &TemplatePaths::list},
        {&TemplateSet::figure, &TemplatePaths::figure},
        {&TemplateSet::code_block, &TemplatePaths::code_block},
        {&TemplateSet::admonition, &TemplatePaths::admonition},
        {&TemplateSet::table, &TemplatePaths::table},
    };
    for (const auto& [text, path] : members) {
        auto loaded = text == &TemplateSet::code_block
                          ? load_template(reader, {paths.*path, defaults.*path, hyphenated_code_block_path},
                                          std::move(builtin.*text))
                          : load_template(reader, {paths.*path, defaults.*path}, std::move(builtin.*text));
        if (!loaded) return forward_error(std::move(loaded));
        set.*text = std::move(*loaded);
    }
    return set;
}

[[nodiscard]] Result<StyleSheets> load_styles(InputReader& reader, const StylePaths& paths) {
    StyleSheets styles;
    const std::initializer_list<std::pair<std::optional<std::string> StyleSheets::*, std::string StylePaths::*>>
        members = {
            {&StyleSheets::reset, &StylePaths::reset},   {&StyleSheets::variables, &StylePaths::variables},
            {&StyleSheets::layout, &StylePaths::layout}, {&StyleSheets::blocks, &StylePaths::blocks},
            {&StyleSheets::header, &StylePaths::header}, {&StyleSheets::cover, &StylePaths::cover},
        };
    for (const auto& [sheet, path] : members) {
        auto text = reader.text(InputRole::style_sheet, paths.*path);
        if (!text) return forward_error(std::move(text));
        styles.*sheet = std::move(*text);
    }
    return styles;
}

// The image references that rendering resolves, following what is shown: a
// switched-off section still shows its children, a switched-off admonition or
// figure shows nothing. Walks with a list of pending levels, so deep trees
// cost no stack.
std::vector<std::string_view> shown_figure_images(const ast::Document& document, const RenderConfig& config) {
    std::vector<std::string_view> references;
    if (!component_enabled(config, "figure")) return references;
    const bool admonitions_shown = component_enabled(config, "admonition");
    std::vector<const ast::NodeList*> pending{&document.children};
    while (!pending.empty()) {
        const ast::NodeList& nodes = *pending.back();
        pending.pop_back();
        for (const ast::Node& node : nodes) {
            if (const auto* figure = node.get_if<ast::FigureNode>())
                references.push_back(figure->src);
            else if (const auto* section = node.get_if<ast::SectionNode>())
                pending.push_back(&section->children);
            else if (const auto* admonition = node.get_if<ast::AdmonitionNode>(); admonition && admonitions_shown)
                pending.push_back(&admonition->children);
        }
    }
    return references;
}

[[nodiscard]] Result<void> load_image(InputReader& reader, std::string_view reference, ImageFiles& images) {
    if (is_left_as_written(reference) || images.contains(reference)) return {};
    auto bytes = reader.bytes(InputRole::image, reference);
    if (!bytes) return forward_error(std::move(bytes));
    if (*bytes) images.emplace(std::string(reference), std::move(**bytes));
    return {};
}

[[nodiscard]] Result<ImageFiles> load_images(InputReader& reader, const ast::Document& document,
                                             const RenderConfig& config) {
    ImageFiles images;
    const bool header_shown = is_on(config.header.enabled) && component_enabled(config, "header");
    if (header_shown) {
        if (auto loaded = load_image(reader, choose_header_texts(document, config.header).logo, images); !loaded)
            return forward_error(std::move(loaded));
    }
    for (const std::string_view reference : shown_figure_images(document, config)) {
        if (auto loaded = load_image(reader, reference, images); !loaded) return forward_error(std::move(loaded));
    }
    return images;
}

}  // namespace

bool is_default_path(InputRole role, std::string_view reference) {
    switch (role) {
        case InputRole::settings: return reference == settings_file;
        case InputRole::template_file: return is_default_template_path(reference);
        case InputRole::style_sheet: return is_default_style_sheet_path(reference);
        case InputRole::image: return false;
    }
    return false;
}

std::string_view input_role_name(InputRole role) {
    switch (role) {
        case InputRole::settings: return "render settings";
        case InputRole::template_file: return "template";
        case InputRole::style_sheet: return "style sheet";
        case InputRole::image: return "image";
    }
    return "file";
}

[[nodiscard]] Result<RenderInputs> load_render_inputs(const ast::Document& document, const fs::path& render_root,
                                                      const LoadOptions& options) {
    RenderInputs inputs;
    InputReader reader(render_root, options, inputs.files);

    auto settings = options.settings_text ? reader.given(InputRole::settings, settings_file, *options.settings_text)
                                          : reader.text(InputRole::settings, settings_file);
    if (!settings) return forward_error(std::move(settings));
    if (*settings) inputs.config = parse_render_config(**settings);

    auto templates = load_templates(reader, inputs.config.templates);
    if (!templates) return forward_error(std::move(templates));
    inputs.templates = std::move(*templates);

    auto styles = load_styles(reader, inputs.config.css);
    if (!styles) return forward_error(std::move(styles));
    inputs.styles = std::move(*styles);

    auto images = load_images(reader, document, inputs.config);
    if (!images) return forward_error(std::move(images));
    inputs.images = std::move(*images);
    return inputs;
}

}  // namespace vellumo::render
