/*
 * Builds the HTML page as a stream: write_page runs the base template through a SubstitutionStream
 * whose placeholders map either to fixed texts (title, header, inlined style sheets, or nothing)
 * or to writers that produce their text into a sink. The body writer renders the intro and every
 * top-level node into a piece that is handed on at about 64 KiB. With the outline on, that writer
 * is wrapped in a second stream over the layout template. Each piece reaching the page sink is
 * counted against the size limit, and with `places` the sections' positions are noted as pieces
 * pass; render_document gathers all pieces into one string.
 */
#include "page.hpp"

#include <vector>

#include "blocks.hpp"
#include "config.hpp"
#include "header.hpp"
#include "inline.hpp"
#include "outline.hpp"
#include "page_size_limit.hpp"
#include "section_links.hpp"
#include "substitution_stream.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::render {

namespace {

// Body pieces are handed on once they reach this size, so that the body is
// never held whole, while each piece is large enough to pass the substitution
// stream quickly.
constexpr std::size_t body_piece_size = std::size_t{64} * 1024;

// The document intro and every block of the body, in pieces.
void write_body(const ast::Document& document, const RenderInputs& inputs, bool intro_on, const TextSink& out,
                SectionPlaces* places) {
    std::string piece;
    std::vector<SectionSpan> spans;  // in `piece`
    // The order matters: `places` hears of the piece before `out` passes it on, because `out` ends
    // in the page sink, which calls reached_page. It gets the spans, counted within `piece`, only
    // afterwards. The piece is then emptied for the next nodes.
    const auto hand_on = [&] {
        if (places) places->handing_on(piece);
        out(piece);
        if (places) places->handed_on(spans);
        piece.clear();
    };
    if (intro_on) piece += render_doc_intro(document);
    // Collected once from the whole document and shared by the rendering of every node below.
    const SectionAnchors sections = collect_section_anchors(document, inputs.config);
    const BlockTemplates templates(inputs.templates);
    for (const ast::Node& child : document.children) {
        // Spans are gathered only when `places` is given; otherwise null is passed and none are
        // kept.
        append_node(piece, child, templates, inputs.config, inputs.images, &sections, places ? &spans : nullptr);
        // A piece is handed on only after a whole top-level node, so one large node makes a larger
        // piece: a 200 KiB section goes out as a single piece.
        if (piece.size() >= body_piece_size) hand_on();
    }
    // Runs unconditionally, so `out` gets one last piece even when it is empty.
    hand_on();
}

}  // namespace

// Without a sheet the placeholder vanishes; an empty sheet still gives "<style>\n\n</style>".
std::string style_element(const std::optional<std::string>& sheet) {
    if (!sheet) return {};
    return "<style>\n" + *sheet + "\n</style>";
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
        // Escaping comes before the newline substitution so the inserted "<br/>" is not escaped
        // itself: "a<b\nc" becomes "a&lt;b<br/>\nc".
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

void write_page(const ast::Document& document, const RenderInputs& inputs, const TextSink& out, SectionPlaces* places) {
    const RenderConfig& config = inputs.config;
    const TemplateSet& templates = inputs.templates;
    const bool header_on = is_on(config.header.enabled) && component_enabled(config, "header");
    const bool outline_on = is_on(config.outline.enabled) && component_enabled(config, "outline");
    // The intro has no switch of its own; it also follows the cover setting.
    const bool intro_on = component_enabled(config, "document_intro") && is_on(config.cover.enabled);

    // These writers capture locals by reference; they run only inside page.write and page.finish,
    // before this function returns.
    const ValueWriter body = [&](const TextSink& sink) { write_body(document, inputs, intro_on, sink, places); };

    // With the outline, the body goes into the layout first.
    // The outline title is inserted as written, unlike every document text.
    const std::string_view outline_title =
        config.outline.title.empty() ? std::string_view("Outline") : config.outline.title;
    const ValueWriter outline = [&](const TextSink& sink) {
        write_outline(document.children, config.outline.max_depth, sink, config.outline.markup);
    };
    // Without the outline, {BODY} receives the bare body; with it, {BODY} receives the layout
    // template with the outline and body put in.
    ValueWriter laid_out_body = body;
    if (outline_on) {
        laid_out_body = [&](const TextSink& sink) {
            // In the layout, {BODY} is emptied, while {CONTENT} takes the body.
            SubstitutionStream layout({{"{OUTLINE_TITLE}", outline_title},
                                       {"{OUTLINE}", outline},
                                       {"{CONTENT}", body},
                                       {"{BODY}", std::string_view()}},
                                      sink);
            layout.write(templates.layout);
            layout.finish();
        };
    }

    // The header is rendered whole before streaming starts; when it is off, {HEADER} is replaced
    // by empty text.
    const std::string header =
        header_on ? render_header(choose_header_texts(document, config.header), templates, inputs.images) : "";
    const std::string title = escape_html(document.title);
    const std::string reset = style_element(inputs.styles.reset);
    const std::string variables = style_element(inputs.styles.variables);
    const std::string layout = style_element(inputs.styles.layout);
    const std::string blocks = style_element(inputs.styles.blocks);
    const std::string header_css = style_element(inputs.styles.header);
    const std::string cover_css = style_element(inputs.styles.cover);
    // The empty text given to every placeholder that this page leaves blank.
    const std::string_view nothing;

    // The bytes already given to `out`. reached_page reads it before the piece is added, so it
    // gets the piece's starting offset in the page.
    std::size_t written = 0;
    SubstitutionStream page({{"{TITLE}", std::string_view(title)},
                             {"{HEADER}", std::string_view(header)},
                             {"{BODY}", laid_out_body},
                             {"{COVER}", nothing},
                             {"{CSS_RESET}", std::string_view(reset)},
                             {"{CSS_VARIABLES}", std::string_view(variables)},
                             {"{CSS_LAYOUT}", std::string_view(layout)},
                             {"{CSS_BLOCKS}", std::string_view(blocks)},
                             {"{CSS_HEADER}", std::string_view(header_css)},
                             {"{CSS_COVER}", std::string_view(cover_css)},
                             {"{CSS}", nothing},
                             {"{HEADER_SVG_CSS}", nothing},
                             {"{LAYOUT_CSS}", nothing},
                             {"{COVER_CSS}", nothing},
                             {"{SECTION_CSS}", nothing},
                             {"{PARAGRAPH_CSS}", nothing},
                             {"{LIST_CSS}", nothing},
                             {"{FIGURE_CSS}", nothing},
                             {"{CODE_BLOCK_CSS}", nothing},
                             {"{ADMONITION_CSS}", nothing},
                             {"{TABLE_CSS}", nothing},
                             {"{SCRIPTS}", nothing}},
                            [&](std::string_view piece) {
                                if (places) places->reached_page(piece, written);
                                written += piece.size();
                                // Checked before `out` is called, so a piece that would cross the
                                // limit throws and `out` never receives bytes beyond it.
                                check_page_size(written);
                                out(piece);
                            });
    page.write(templates.base);
    page.finish();
}

std::string render_document(const ast::Document& document, const RenderInputs& inputs, SectionPlaces* places) {
    std::string page;
    write_page(
        document, inputs, [&page](std::string_view piece) { page += piece; }, places);
    // Reached only when write_page returns. A PageTooLarge leaves before `places` is finished.
    if (places) places->finish();
    return page;
}

}  // namespace vellumo::render
