#include "header.hpp"

#include "assets.hpp"
#include "inline.hpp"
#include "substitution_stream.hpp"
#include "vellumo/internal/text.hpp"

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
std::string configured_or_metadata(std::string_view configured, const ast::Document& document, const std::string& key) {
    if (!configured.empty()) {
        std::string expanded = expand_header_text(configured, document);
        if (!expanded.empty()) return expanded;
    }
    return std::string(metadata_value(document, key));
}

}  // namespace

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

}  // namespace vellumo::render
