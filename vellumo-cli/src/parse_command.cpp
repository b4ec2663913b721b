#include "parse_command.hpp"

#include "path_display.hpp"
#include "vellumo/ast/json_writer.hpp"
#include "vellumo/file_io.hpp"
#include "vellumo/parser/parse_document.hpp"

namespace vellumo::cli {

Result<void> run_parse(const ParseCommand& command) {
    auto source = file_io::read_text(command.input);
    if (!source) return fail(std::move(source.error()).wrap("failed to read input file: " + display(command.input)));

    auto document = parser::parse_document(*source);
    if (!document) return fail(std::move(document.error()));
    source->clear();
    source->shrink_to_fit();

    // The JSON text is three times the size of the source; written in pieces,
    // it is never held whole.
    constexpr std::size_t json_piece_size = 256 * 1024;
    auto written = file_io::write_pieces(
        command.o, [&](const file_io::PieceSink& sink) { ast::to_json(*document, json_piece_size, sink); });
    if (!written) return fail(std::move(written.error()).wrap("failed to write output file: " + display(command.o)));
    return {};
}

}  // namespace vellumo::cli
