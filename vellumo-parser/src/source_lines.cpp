/*
 * Splits the source into line views, builds "Line N: " messages and joins a run of adjacent lines
 * back into one source slice. Every view points into the caller's source, so that source must
 * outlive the lines and anything made from them.
 */
#include "source_lines.hpp"

namespace vellumo::parser {

SourceLines split_lines(std::string_view source) {
    SourceLines lines;
    // Counted first so that the array of a large source is not regrown.
    std::size_t line_count = 1;
    for (std::size_t feed = source.find('\n'); feed != std::string_view::npos; feed = source.find('\n', feed + 1))
        ++line_count;
    lines.reserve(line_count);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) break;
        lines.push_back(source.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(source.substr(start));
    return lines;
}

std::string line_message(std::size_t index, std::string_view text) {
    std::string message = "Line " + std::to_string(index + 1) + ": ";
    message += text;
    return message;
}

std::string_view joined_lines(const SourceLines& lines, std::size_t first, std::size_t last) {
    // This needs `first` <= `last`, with both lines taken from one split of the same source,
    // because the slice runs from one line's first byte to the other's last byte and takes in the
    // line feeds between them.
    const char* begin = lines[first].data();
    const char* end = lines[last].data() + lines[last].size();
    return {begin, static_cast<std::size_t>(end - begin)};
}

bool begins_with_space(std::string_view line) { return !line.empty() && line.front() == ' '; }

}  // namespace vellumo::parser
