#pragma once

// The page header: which text goes left, centre and right, the logo, and the
// header template filled with them.

#include <string>
#include <string_view>

#include "vellumo/ast/document.hpp"
#include "vellumo/render.hpp"

namespace vellumo::render {

// The four texts of the page header, before escaping and image resolution.
struct HeaderTexts {
    std::string left;
    std::string center;
    std::string right;
    std::string logo;
    friend bool operator==(const HeaderTexts&, const HeaderTexts&) = default;
};

// The metadata shown by the page: the cover's when it has any, else the document's.
const ast::TextMap& page_metadata(const ast::Document& document);

// A header text that is exactly one "{metadata.*}" name (after trimming) becomes
// that value; any other text is returned unchanged.
std::string expand_header_text(std::string_view configured, const ast::Document& document);

// Each header text from its first non-empty source: the setting, the metadata
// Header* key, then the fallbacks (title in the centre, Version on the right).
HeaderTexts choose_header_texts(const ast::Document& document, const HeaderSettings& settings);

// The header template filled with the chosen texts, or empty text when all four
// are empty. The logo is taken from `images`.
std::string render_header(const HeaderTexts& texts, const TemplateSet& templates, const ImageFiles& images);

}  // namespace vellumo::render
