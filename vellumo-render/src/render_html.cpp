/*
 * Public entry points for rendering. Each overload turns a PageTooLarge, thrown at any depth, into
 * a limit error; the root-path overload loads the inputs first.
 */
#include "vellumo/render.hpp"

#include "page.hpp"
#include "page_size_limit.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::render {

Result<std::string> render_html(const ast::Document& document, const RenderInputs& inputs) {
    try {
        return render_document(document, inputs);
    } catch (const PageTooLarge&) {
        return fail(ErrorKind::limit, messages::render::page_too_large);
    }
}

Result<std::string> render_html(const ast::Document& document, const RenderInputs& inputs,
                                std::vector<SectionSpan>& sections) {
    // Cleared both before rendering and on failure, so a failed render leaves no partial spans
    // behind.
    sections.clear();
    SectionPlaces places(sections);
    try {
        return render_document(document, inputs, &places);
    } catch (const PageTooLarge&) {
        sections.clear();
        return fail(ErrorKind::limit, messages::render::page_too_large);
    }
}

Result<void> render_html(const ast::Document& document, const RenderInputs& inputs,
                         const std::function<void(std::string_view)>& out) {
    try {
        // On failure, the pieces already passed to `out` stay with it; only the result reports the
        // limit.
        write_page(document, inputs, out);
        return {};
    } catch (const PageTooLarge&) {
        return fail(ErrorKind::limit, messages::render::page_too_large);
    }
}

Result<std::string> render_html(const ast::Document& document, const std::filesystem::path& render_root) {
    // Load errors are forwarded unchanged, and nothing is rendered.
    auto inputs = load_render_inputs(document, render_root);
    if (!inputs) return forward_error(std::move(inputs));
    return render_html(document, *inputs);
}

}  // namespace vellumo::render
