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

    auto written = file_io::write_bytes(command.o, ast::to_json(*document));
    if (!written) return fail(std::move(written.error()).wrap("failed to write output file: " + display(command.o)));
    return {};
}

}  // namespace vellumo::cli
