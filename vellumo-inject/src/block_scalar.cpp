#include "block_scalar.hpp"

#include <algorithm>
#include <vector>

namespace vellumo::inject::yaml {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool ends_property(char c) {
    return is_blank(c) || c == '\r' || c == '\n' || c == ',' || c == '[' || c == ']' || c == '{' || c == '}';
}

std::size_t line_start_before(std::string_view text, std::size_t offset) {
    const std::size_t break_before = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    return break_before == std::string_view::npos ? 0 : break_before + 1;
}

// One line of the text after a block scalar's header.
struct Line {
    std::string_view content;  // without its line break
    std::size_t spaces = 0;    // leading spaces
    bool blank = false;        // nothing but spaces
    bool terminated = false;   // followed by a line break
};

// The line that starts at `pos`, or nothing when it holds a carriage return
// that is not part of a CR LF break (YAML would break the line there; the
// reader may not).
std::optional<Line> line_at(std::string_view text, std::size_t pos, std::size_t& next) {
    const std::size_t feed = text.find('\n', pos);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    Line line;
    line.terminated = feed != std::string_view::npos;
    line.content = text.substr(pos, end - pos);
    if (line.terminated && line.content.ends_with('\r')) line.content.remove_suffix(1);
    if (line.content.find('\r') != std::string_view::npos) return std::nullopt;
    line.spaces = std::min(line.content.find_first_not_of(' '), line.content.size());
    line.blank = line.spaces == line.content.size();
    next = line.terminated ? end + 1 : text.size();
    return line;
}

enum class Chomping { strip, clip, keep };

struct Header {
    bool folded = false;
    Chomping chomping = Chomping::clip;
    int indentation_indicator = 0;  // 0 when the indentation is detected
    std::size_t content_start = 0;  // the line after the header
};

std::optional<Header> read_header(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || (text[pos] != '|' && text[pos] != '>')) return std::nullopt;
    Header header;
    header.folded = text[pos] == '>';
    ++pos;
    bool chomping_given = false;
    for (int i = 0; i < 2 && pos < text.size(); ++i) {
        const char c = text[pos];
        if (!chomping_given && (c == '+' || c == '-')) {
            header.chomping = c == '+' ? Chomping::keep : Chomping::strip;
            chomping_given = true;
        } else if (header.indentation_indicator == 0 && c >= '1' && c <= '9') {
            header.indentation_indicator = c - '0';
        } else {
            break;
        }
        ++pos;
    }
    // The rest of the header line: white space, then a comment after white
    // space, then the line break or the end of the text.
    const std::size_t after_indicators = pos;
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    if (pos < text.size() && text[pos] == '#') {
        if (pos == after_indicators) return std::nullopt;
        pos = std::min(text.find('\n', pos), text.size());
        if (text[pos - 1] == '\r') --pos;
        if (text.substr(after_indicators, pos - after_indicators).find('\r') != std::string_view::npos)
            return std::nullopt;
    }
    if (pos == text.size()) {
        header.content_start = pos;
    } else if (text[pos] == '\n') {
        header.content_start = pos + 1;
    } else if (text.substr(pos).starts_with("\r\n")) {
        header.content_start = pos + 2;
    } else {
        return std::nullopt;
    }
    return header;
}

// The content indentation of a scalar without indentation indicator: the
// leading spaces of the first line that holds more than spaces, when that line
// is indented deeper than the parent; otherwise the scalar holds only empty
// lines, as deep as its deepest one. Nothing when YAML refuses the text.
std::optional<std::size_t> detect_indentation(std::string_view text, std::size_t pos, std::size_t parent_indent) {
    std::size_t deepest_empty = 0;
    while (pos < text.size()) {
        std::size_t next = 0;
        const auto line = line_at(text, pos, next);
        if (!line) return std::nullopt;
        if (!line->blank) {
            if (line->spaces <= parent_indent) break;
            // Leading empty lines may not be indented deeper than the first text line.
            if (deepest_empty > line->spaces) return std::nullopt;
            return line->spaces;
        }
        deepest_empty = std::max(deepest_empty, line->spaces);
        pos = next;
    }
    return std::max(deepest_empty, parent_indent + 1);
}

}  // namespace

std::size_t skip_node_properties(std::string_view text, std::size_t offset) {
    std::size_t pos = offset;
    if (pos >= text.size() || (text[pos] != '!' && text[pos] != '&')) return offset;
    while (pos < text.size()) {
        const char c = text[pos];
        if (is_blank(c) || c == '\r' || c == '\n') {
            ++pos;
        } else if (c == '#') {
            pos = std::min(text.find('\n', pos), text.size());
        } else if (c == '!' && pos + 1 < text.size() && text[pos + 1] == '<') {
            const std::size_t close = text.find('>', pos);
            pos = close == std::string_view::npos ? text.size() : close + 1;
        } else if (c == '!' || c == '&') {
            while (pos < text.size() && !ends_property(text[pos])) ++pos;
        } else {
            break;
        }
    }
    return pos;
}

int block_collection_column(std::string_view text, std::size_t offset) {
    std::size_t start = std::min(offset, text.size());
    const std::size_t after_properties = skip_node_properties(text, start);
    if (text.substr(start, after_properties - start).find('\n') != std::string_view::npos) start = after_properties;
    return static_cast<int>(start - line_start_before(text, start));
}

std::optional<std::string> decode_block_scalar(std::string_view text, std::size_t header_offset, int parent_indent) {
    if (parent_indent < 0) return std::nullopt;
    const auto header = read_header(text, header_offset);
    if (!header) return std::nullopt;
    const auto parent = static_cast<std::size_t>(parent_indent);

    std::size_t indent = 0;
    if (header->indentation_indicator > 0) {
        indent = parent + static_cast<std::size_t>(header->indentation_indicator);
    } else if (const auto detected = detect_indentation(text, header->content_start, parent)) {
        indent = *detected;
    } else {
        return std::nullopt;
    }

    // The scalar's lines: empty lines (spaces up to the indentation) and text
    // lines (anything else at the indentation or deeper), up to the first line
    // indented less that holds more than spaces. A line of spaces without a
    // line break at the end of the text is no empty line.
    struct ScalarLine {
        bool empty = false;
        bool terminated = false;
        std::string_view text;  // after the indentation
    };
    std::vector<ScalarLine> lines;
    for (std::size_t pos = header->content_start; pos < text.size();) {
        std::size_t next = 0;
        const auto line = line_at(text, pos, next);
        if (!line) return std::nullopt;
        if (line->blank && line->spaces <= indent) {
            if (!line->terminated) break;
            lines.push_back({true, true, {}});
        } else if (line->spaces < indent) {
            if (line->content[line->spaces] == '\t') return std::nullopt;  // a tab in the indentation
            break;
        } else {
            lines.push_back({false, line->terminated, line->content.substr(indent)});
        }
        pos = next;
    }

    std::size_t text_lines_end = lines.size();  // one past the last text line
    while (text_lines_end > 0 && lines[text_lines_end - 1].empty) --text_lines_end;

    std::string value;
    if (text_lines_end > 0) {
        // Starts with white space: a "more indented" line, never folded.
        const auto spaced = [](const ScalarLine& line) {
            return !line.text.empty() && (line.text.front() == ' ' || line.text.front() == '\t');
        };
        const ScalarLine* previous = nullptr;  // the previous text line
        std::size_t empty_run = 0;             // empty lines since it
        for (std::size_t i = 0; i < text_lines_end; ++i) {
            const ScalarLine& line = lines[i];
            if (line.empty) {
                ++empty_run;
                continue;
            }
            // A line break between two unindented lines of a folded scalar folds.
            const bool folds = previous != nullptr && header->folded && !spaced(*previous) && !spaced(line);
            if (previous != nullptr && !folds) {
                value.append(1 + empty_run, '\n');  // the break is kept, and the empty lines
            } else if (folds && empty_run == 0) {
                value.push_back(' ');  // a folded break
            } else {
                value.append(empty_run, '\n');  // the first line, or empty lines of a folded scalar
            }
            value.append(line.text);
            previous = &line;
            empty_run = 0;
        }
        if (header->chomping != Chomping::strip && lines[text_lines_end - 1].terminated) value.push_back('\n');
    }
    if (header->chomping == Chomping::keep) value.append(lines.size() - text_lines_end, '\n');
    return value;
}

}  // namespace vellumo::inject::yaml
