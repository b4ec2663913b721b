#include "json_output.hpp"

#include <string_view>

#include "vellumo/ast/json_writer.hpp"
#include "vellumo/internal/file_io.hpp"

namespace vellumo::cli {

namespace {

constexpr std::size_t json_piece_size = std::size_t{256} * 1024;

}  // namespace

Result<void> write_json_file(const std::filesystem::path& path, const ast::Document& document) {
    return file_io::write_pieces(path, [&](const file_io::PieceSink& sink) {
        ast::to_json(document, json_piece_size, sink);
    });
}

Result<void> write_json_files(const ast::Document& document, const JsonTarget& first, const JsonTarget& second) {
    auto first_file = file_io::FileReplacement::begin(first.path);
    if (!first_file) return forward_error(std::move(first_file), first.failure_context);
    // A second file that cannot be begun is reported once the first is in place.
    auto second_file = file_io::FileReplacement::begin(second.path);
    ast::to_json(document, json_piece_size, [&](std::string_view piece) {
        first_file->write(piece);
        if (second_file) second_file->write(piece);
    });
    if (auto committed = first_file->commit(); !committed)
        return forward_error(std::move(committed), first.failure_context);
    if (!second_file) return forward_error(std::move(second_file), second.failure_context);
    if (auto committed = second_file->commit(); !committed)
        return forward_error(std::move(committed), second.failure_context);
    return {};
}

}  // namespace vellumo::cli
