// The lints of what a page is made of besides the tree: templates, style
// sheets and images that cannot be read (the page then falls back or refers
// to a file by its path), and admonition levels that no style sheet styles.

#include <set>
#include <string>

#include "default_inputs.hpp"
#include "sidecar_places.hpp"
#include "tree_walk.hpp"
#include "vellumo/check.hpp"

namespace vellumo::check {

namespace {

bool is_identifier_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Whether a style sheet names the class that ends in "admonition-LEVEL".
bool styles_level(const render::StyleSheets& styles, const std::string& level) {
    const std::string name = "admonition-" + level;
    for (const auto* sheet :
         {&styles.reset, &styles.variables, &styles.layout, &styles.blocks, &styles.header, &styles.cover}) {
        if (!*sheet) continue;
        const std::string& text = **sheet;
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
            const std::size_t end = at + name.size();
            if (end == text.size() || !is_identifier_char(text[end])) return true;
        }
    }
    return false;
}

bool styles_some_level(const render::StyleSheets& styles) {
    for (const auto* sheet :
         {&styles.reset, &styles.variables, &styles.layout, &styles.blocks, &styles.header, &styles.cover})
        if (*sheet && (*sheet)->find("admonition-") != std::string::npos) return true;
    return false;
}

struct RenderLinter {
    const LintInputs& inputs;
    std::vector<Diagnostic>& out;

    void add(std::string_view key, std::string_view value, std::string code, std::string message,
             std::string hint) const {
        const std::filesystem::path file = inputs.sidecar_file.value_or(inputs.source_file);
        out.push_back({file, place_of_value(inputs.sidecar_text, key, value), std::nullopt, Severity::warning,
                       std::move(code), std::move(message), std::move(hint)});
    }

    void unread_file(const render::InputFile& file) const {
        // Only a path the project wrote: a default one that is missing is no fault.
        if (render::is_default_path(file.role, file.reference)) return;
        const std::string shown = "\"" + file.reference + "\"";
        switch (file.role) {
            case render::InputRole::template_file:
                return add("", file.reference, "template-missing",
                           "the template " + shown + " cannot be read, so the page falls back to the default one",
                           "correct the path (it is relative to the project directory) or create the file");
            case render::InputRole::style_sheet:
                return add("", file.reference, "style-missing",
                           "the style sheet " + shown + " cannot be read, so the page goes without it",
                           "correct the path (it is relative to the project directory) or create the file");
            case render::InputRole::image:
                return add("", file.reference, "asset-missing",
                           "the image " + shown +
                               " cannot be read, so the page refers to it by its path and is no longer self-contained",
                           "correct the path (it is relative to the project directory) or add the file");
            case render::InputRole::settings: return;
        }
    }

    // Only a page whose style sheets style some admonition level: without
    // any, every admonition is plain by the writer's choice.
    void unstyled_levels() const {
        if (!inputs.final_tree || !styles_some_level(inputs.render_inputs->styles)) return;
        std::set<std::string> seen;
        for_each_node(*inputs.final_tree, [&](const ast::Node& node) {
            const auto* admonition = node.get_if<ast::AdmonitionNode>();
            if (!admonition || !seen.insert(admonition->level).second) return;
            if (styles_level(inputs.render_inputs->styles, admonition->level)) return;
            add("level", admonition->level, "level-unstyled",
                "no style sheet of the page styles the admonition level \"" + admonition->level +
                    "\", so it is shown plain",
                "use a level that the style sheets style (note, info, tip, warning, important, example) or add a rule for "
                "\".vlm-admonition-" +
                    admonition->level + "\"");
        });
    }
};

}  // namespace

std::vector<Diagnostic> lint_render_inputs(const LintInputs& inputs) {
    std::vector<Diagnostic> out;
    if (!inputs.render_inputs) return out;
    const RenderLinter linter{inputs, out};
    for (const render::InputFile& file : inputs.render_inputs->files)
        if (!file.read) linter.unread_file(file);
    linter.unstyled_levels();
    return out;
}

}  // namespace vellumo::check
