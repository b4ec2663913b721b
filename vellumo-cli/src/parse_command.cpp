#include "parse_command.hpp"

#include "json_output.hpp"
#include "output_guard.hpp"
#include "path_display.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/messages.hpp"
#include "vellumo/parser.hpp"

namespace vellumo::cli {

Result<void> run_parse(const ParseCommand& command) {
    auto source = file_io::read_shared_text(command.input);
    if (!source)
        return forward_error(std::move(source), messages::fill(messages::cli::read_input_file, display(command.input)));

    auto document = parser::parse_document(*std::move(source));
    if (!document) return forward_error(std::move(document));

    const messages::Message write_failure = messages::cli::write_output_file;
    if (auto checked = check_outputs({{write_failure, "output file", command.o}}, {{"input file", command.input}});
        !checked)
        return forward_error(std::move(checked));
    if (auto written = write_json_file(command.o, *document); !written)
        return forward_error(std::move(written), messages::fill(write_failure, display(command.o)));
    return {};
}

}  // namespace vellumo::cli
