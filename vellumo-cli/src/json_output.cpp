#include "json_output.hpp"

#include "vellumo/ast/json_writer.hpp"
#include "vellumo/internal/file_io.hpp"

namespace vellumo::cli {

Result<void> write_json_file(const std::filesystem::path& path, const ast::Document& document) {
    constexpr std::size_t json_piece_size = 256 * 1024;
    return file_io::write_pieces(
        path, [&](const file_io::PieceSink& sink) { ast::to_json(document, json_piece_size, sink); });
}

}  // namespace vellumo::cli
