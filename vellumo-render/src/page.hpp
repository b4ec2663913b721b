#pragma once

// Page assembly: the document intro, the body, the outline layout, the header
// and the inlined style sheets, put into the base template.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "header.hpp"
#include "section_places.hpp"
#include "vellumo/ast/document.hpp"
#include "vellumo/render.hpp"

namespace vellumo::render {

// "<style>\n", the sheet's text, "\n</style>"; empty text when there is no sheet.
std::string style_element(const std::optional<std::string>& sheet);

// The title, subtitle, description and metadata list at the top of the body.
std::string render_doc_intro(const ast::Document& document);

// Writes the complete page to `out` in pieces as it is produced, so that
// neither the page nor its body is held whole. Throws PageTooLarge (caught by
// render_html) once the page exceeds the page size limit.
// With `places`, notes where the sections' elements land.
void write_page(const ast::Document& document, const RenderInputs& inputs,
                const std::function<void(std::string_view)>& out, SectionPlaces* places = nullptr);

// The complete page as one text; with `places`, notes where the sections'
// elements lie in it.
std::string render_document(const ast::Document& document, const RenderInputs& inputs, SectionPlaces* places = nullptr);

}  // namespace vellumo::render
