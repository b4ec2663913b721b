// Whole pages: a source, a sidecar and any template, style sheet or image
// files, written into a render root of this process. The input is split at
// separator lines:
//
//   source text
//   ----8<----
//   sidecar.yaml text (injected in lenient mode, and read by the renderer)
//   ----8<----
//   SIDECAR/templates/section.html      <- first line: a path below the root
//   file contents
//   ----8<----
//   ...
//
// A source that does not parse stands for the sample source, and a sidecar
// that cannot be applied leaves the tree as parsed, so every input renders.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/check.hpp"
#include "support/sample_project.hpp"
#include "support/split_parts.hpp"
#include "vellumo/inject.hpp"
#include "vellumo/internal/text.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/render.hpp"
#include "vellumo/test_support/temp_dir.hpp"

namespace {

using vellumo::fuzz::require;
namespace ast = vellumo::ast;

constexpr std::string_view separator = "\n----8<----\n";
constexpr std::size_t max_files = 16;

// Relative, plain characters, no way out of the root.
bool is_safe_relative_path(std::string_view path) {
    if (path.empty() || path.size() > 96 || path.front() == '/' || path.find("..") != std::string_view::npos)
        return false;
    return std::all_of(path.begin(), path.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
               c == '_' || c == '-';
    });
}

// Settings and tree paths may name any file; device and process files could
// block or never end, which says nothing about the renderer.
bool names_special_files(std::string_view input) {
    for (const std::string_view special : {"/dev", "/proc", "/sys"})
        if (input.find(special) != std::string_view::npos) return true;
    return false;
}

const ast::Document& sample_tree() {
    static const ast::Document tree = [] {
        auto parsed = vellumo::parser::parse_document(std::string(vellumo::fuzz::sample_file("input.vlm")));
        require(parsed.has_value(), "the sample source parses");
        return *std::move(parsed);
    }();
    return tree;
}

ast::Document final_tree(std::string_view source, std::string_view sidecar) {
    auto parsed = vellumo::parser::parse_document(std::string(source));
    const ast::Document& base = parsed ? *parsed : sample_tree();
    std::ostringstream warnings;
    auto injected = vellumo::inject::inject_sidecar(base, sidecar, false, warnings);
    return injected ? *std::move(injected) : base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (names_special_files(input)) return 0;
    // The render root of this process, removed when the harness ends normally.
    static const vellumo::test_support::TempDir root("fuzz-render-html");

    const std::vector<std::string_view> parts = vellumo::fuzz::split_parts(input, separator);
    const std::string_view source = parts[0];
    const std::string_view sidecar = parts.size() > 1 ? parts[1] : std::string_view();

    root.clear();
    // A path that collides with an earlier file (a file below a file) is
    // simply not written.
    if (parts.size() > 1) root.try_write("SIDECAR/sidecar.yaml", sidecar);
    for (std::size_t i = 2; i < parts.size() && i < 2 + max_files; ++i) {
        const std::size_t feed = std::min(parts[i].find('\n'), parts[i].size());
        const std::string_view path = parts[i].substr(0, feed);
        if (is_safe_relative_path(path))
            root.try_write(std::string(path), parts[i].substr(std::min(feed + 1, parts[i].size())));
    }

    const ast::Document tree = final_tree(source, sidecar);
    const auto html = vellumo::render::render_html(tree, root.path());
    // The only failure is a page over the size limit.
    if (!html) {
        require(html.error().kind == vellumo::ErrorKind::limit, "only an oversized page fails");
        return 0;
    }
    require(vellumo::text::is_valid_utf8(*html), "the page is UTF-8");
    return 0;
}
