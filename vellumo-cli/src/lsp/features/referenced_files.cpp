#include "lsp/features/referenced_files.hpp"

#include <algorithm>
#include <system_error>

namespace vellumo::cli::lsp::features {

namespace fs = std::filesystem;

namespace {

bool is_plain_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string lower_case(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool has_extension(const fs::path& path, const std::vector<std::string_view>& extensions) {
    const std::string extension = lower_case(path.extension().string());
    return std::ranges::find(extensions, extension) != extensions.end();
}

}  // namespace

std::optional<fs::path> referenced_file(const BuildInputs& inputs, const BuildResult& result,
                                        std::string_view reference) {
    if (reference.empty()) return std::nullopt;
    if (result.render_inputs)
        for (const render::InputFile& file : result.render_inputs->files)
            if (file.reference == reference && file.read && is_plain_file(file.path)) return file.path;
    const fs::path below_root = inputs.root_dir / fs::path(std::string(reference)).make_preferred();
    if (is_plain_file(below_root)) return below_root;
    return std::nullopt;
}

std::vector<std::string> files_below_root(const BuildInputs& inputs, const std::vector<std::string_view>& extensions,
                                          std::size_t limit) {
    std::vector<std::string> found;
    std::error_code ec;
    fs::recursive_directory_iterator walk(inputs.root_dir, fs::directory_options::skip_permission_denied, ec);
    // A bound on the entries visited too, so that a huge tree costs little.
    for (std::size_t visited = 0; !ec && walk != fs::recursive_directory_iterator() && visited < 20 * limit;
         walk.increment(ec), ++visited) {
        const fs::path& path = walk->path();
        if (path.filename().string().starts_with(".")) {
            if (walk->is_directory(ec)) walk.disable_recursion_pending();
            continue;
        }
        if (!walk->is_regular_file(ec) || !has_extension(path, extensions)) continue;
        found.push_back(path.lexically_relative(inputs.root_dir).generic_string());
        if (found.size() == limit) break;
    }
    std::ranges::sort(found);
    return found;
}

}  // namespace vellumo::cli::lsp::features
