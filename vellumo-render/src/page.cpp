#include "vellumo/render/page.hpp"

#include <vector>

#include "vellumo/render/assets.hpp"
#include "vellumo/render/blocks.hpp"
#include "vellumo/render/inline.hpp"
#include "vellumo/render/outline.hpp"
#include "vellumo/render/substitute.hpp"
#include "vellumo/text.hpp"

namespace vellumo::render {

namespace {

// A metadata value by exact key; absent and empty values both read as "".
std::string_view metadata_value(const ast::Document& document, const std::string& key) {
    const ast::TextMap& metadata = page_metadata(document);
    const auto found = metadata.find(key);
    return found == metadata.end() ? std::string_view() : std::string_view(found->second);
}

// The cover's title when it has one, else the document's.
std::string_view display_title(const ast::Document& document) {
    if (document.cover && !document.cover->title.empty()) return document.cover->title;
    return document.title;
}

// The configured text (expanded) when set, else the metadata value under `key`.
std::string configured_or_metadata(std::string_view configured, const ast::Document& document,
                                   const std::string& key) {
    if (!configured.empty()) {
        std::string expanded = expand_header_text(configured, document);
        if (!expanded.empty()) return expanded;
    }
    return std::string(metadata_value(document, key));
}

// A close upper estimate of the rendered body: links and markup make the page
// two to three times as long as its text. Reserving it up front means the body
// is never regrown (a regrown text is copied and touches twice the memory);
// reserved memory that is never written costs nothing. Walks the tree with a
// list of pending levels, so deep trees cost no stack.
std::size_t estimated_body_size(const std::vector<ast::Node>& top_level) {
    std::size_t total = 0;
    std::vector<const std::vector<ast::Node>*> pending_nodes{&top_level};
    std::vector<const std::vector<ast::ListItemNode>*> pending_items;
    while (!pending_nodes.empty()) {
        const std::vector<ast::Node>& nodes = *pending_nodes.back();
        pending_nodes.pop_back();
        for (const ast::Node& node : nodes) {
            total += 128;
            if (const auto* section = node.get_if<ast::SectionNode>()) {
                total += 384 + 4 * (section->number.size() + section->title.size());
                pending_nodes.push_back(&section->children);
            } else if (const auto* paragraph = node.get_if<ast::Paragraph>()) {
                total += 3 * paragraph->text.size();
            } else if (const auto* admonition = node.get_if<ast::AdmonitionNode>()) {
                total += 512;
                pending_nodes.push_back(&admonition->children);
            } else if (const auto* list = node.get_if<ast::BulletList>()) {
                pending_items.push_back(&list->items);
            } else if (const auto* list = node.get_if<ast::OrderedList>()) {
                pending_items.push_back(&list->items);
            } else {
                total += 512;  // figures, code blocks and tables: their texts are reserved as they come
            }
        }
    }
    while (!pending_items.empty()) {
        const std::vector<ast::ListItemNode>& items = *pending_items.back();
        pending_items.pop_back();
        for (const ast::ListItemNode& item : items) {
            total += 64 + 3 * item.text.size();
            pending_items.push_back(&item.children);
        }
    }
    return total;
}

void append_body(std::string& out, const ast::Document& document, const RenderInputs& inputs) {
    for (const ast::Node& child : document.children)
        append_node(out, child, inputs.templates, inputs.config, inputs.images);
}

// Puts the layout around the body, in the body's own buffer.
void apply_layout(std::string& body, const ast::Document& document, const TemplateSet& templates,
                  const OutlineSettings& outline) {
    const std::string outline_markup = render_outline(document.children, outline.max_depth);
    // The outline title is inserted as written, unlike every document text.
    const std::string_view title = outline.title.empty() ? std::string_view("Outline") : outline.title;
    substitute_around(body, templates.layout,
                      {{"{OUTLINE_TITLE}", title}, {"{OUTLINE}", outline_markup}, {"{CONTENT}", body}, {"{BODY}", ""}});
}

}  // namespace

std::string style_element(const std::optional<std::string>& sheet) {
    if (!sheet) return {};
    return "<style>\n" + *sheet + "\n</style>";
}

const ast::TextMap& page_metadata(const ast::Document& document) {
    if (document.cover && !document.cover->metadata.empty()) return document.cover->metadata;
    return document.metadata;
}

std::string expand_header_text(std::string_view configured, const ast::Document& document) {
    const std::string_view name = text::trim(configured);
    if (name == "{metadata.title}") return std::string(display_title(document));
    if (name == "{metadata.subtitle}") return document.subtitle.value_or("");
    if (name == "{metadata.description}") return document.description.value_or("");
    if (name == "{metadata.author}") return std::string(metadata_value(document, "Author"));
    if (name == "{metadata.version}") return std::string(metadata_value(document, "Version"));
    if (name == "{metadata.language}") return std::string(metadata_value(document, "Language"));
    if (name == "{metadata.status}") return std::string(metadata_value(document, "Status"));
    return std::string(configured);
}

HeaderTexts choose_header_texts(const ast::Document& document, const HeaderSettings& settings) {
    HeaderTexts texts;
    texts.left = configured_or_metadata(settings.left, document, "HeaderLeft");
    texts.center = configured_or_metadata(settings.center, document, "HeaderCenter");
    if (texts.center.empty()) texts.center = display_title(document);
    texts.right = configured_or_metadata(settings.right, document, "HeaderRight");
    if (texts.right.empty()) texts.right = metadata_value(document, "Version");
    // The logo is a path, never a "{metadata.*}" name.
    texts.logo = settings.logo.empty() ? std::string(metadata_value(document, "HeaderSvgSrc")) : settings.logo;
    return texts;
}

std::string render_header(const HeaderTexts& texts, const TemplateSet& templates, const ImageFiles& images) {
    if (texts.left.empty() && texts.center.empty() && texts.right.empty() && texts.logo.empty()) return {};
    const std::string logo = escape_html(resolve_image_source(texts.logo, images));
    const std::string left = escape_html(texts.left);
    const std::string center = escape_html(texts.center);
    const std::string right = escape_html(texts.right);
    return substitute(templates.header, {{"{HEADER_SVG_SRC}", logo},
                                         {"{HEADER_LEFT}", left},
                                         {"{HEADER_CENTER}", center},
                                         {"{HEADER_RIGHT}", right}});
}

std::string render_doc_intro(const ast::Document& document) {
    std::string out = "<section class=\"vlm-doc-intro\"><h1>";
    append_escaped_html(out, document.title);
    out += "</h1>";
    if (document.subtitle) {
        out += "<p class=\"cover-subtitle\" style=\"color:#5a6676;\">";
        append_escaped_html(out, *document.subtitle);
        out += "</p>";
    }
    if (document.description) {
        out += "<p class=\"vlm-paragraph\">";
        out += substitute(escape_html(*document.description), {{"\n", "<br/>\n"}});
        out += "</p>";
    }
    if (!document.metadata.empty()) {
        out += "<ul class=\"vlm-doc-meta\">";
        for (const auto& [key, value] : document.metadata) {
            out += "<li><strong>";
            append_escaped_html(out, key);
            out += "</strong>: ";
            append_escaped_html(out, value);
            out += "</li>";
        }
        out += "</ul>";
    }
    out += "</section>";
    return out;
}

std::string render_document(const ast::Document& document, const RenderInputs& inputs) {
    const RenderConfig& config = inputs.config;
    const TemplateSet& templates = inputs.templates;
    const bool header_on = is_on(config.header.enabled) && component_enabled(config, "header");
    const bool outline_on = is_on(config.outline.enabled) && component_enabled(config, "outline");
    const bool intro_on = component_enabled(config, "document_intro") && is_on(config.cover.enabled);

    // The page is built in one text: the body first, then the layout and the
    // base template around it.
    std::string page;
    page.reserve(64 * 1024 + estimated_body_size(document.children));
    if (intro_on) page += render_doc_intro(document);
    append_body(page, document, inputs);
    if (outline_on) apply_layout(page, document, templates, config.outline);

    const std::string header =
        header_on ? render_header(choose_header_texts(document, config.header), templates, inputs.images) : "";

    const std::string title = escape_html(document.title);
    const std::string reset = style_element(inputs.styles.reset);
    const std::string variables = style_element(inputs.styles.variables);
    const std::string layout = style_element(inputs.styles.layout);
    const std::string blocks = style_element(inputs.styles.blocks);
    const std::string header_css = style_element(inputs.styles.header);
    const std::string cover_css = style_element(inputs.styles.cover);

    substitute_around(page, templates.base, {
                                          {"{TITLE}", title},
                                          {"{HEADER}", header},
                                          {"{BODY}", page},
                                          {"{COVER}", ""},
                                          {"{CSS_RESET}", reset},
                                          {"{CSS_VARIABLES}", variables},
                                          {"{CSS_LAYOUT}", layout},
                                          {"{CSS_BLOCKS}", blocks},
                                          {"{CSS_HEADER}", header_css},
                                          {"{CSS_COVER}", cover_css},
                                          {"{CSS}", ""},
                                          {"{HEADER_SVG_CSS}", ""},
                                          {"{LAYOUT_CSS}", ""},
                                          {"{COVER_CSS}", ""},
                                          {"{SECTION_CSS}", ""},
                                          {"{PARAGRAPH_CSS}", ""},
                                          {"{LIST_CSS}", ""},
                                          {"{FIGURE_CSS}", ""},
                                          {"{CODE_BLOCK_CSS}", ""},
                                          {"{ADMONITION_CSS}", ""},
                                          {"{TABLE_CSS}", ""},
                                          {"{SCRIPTS}", ""},
                                      });
    return page;
}

}  // namespace vellumo::render
