#include "lsp/features/yaml_lines.hpp"

namespace vellumo::cli::lsp::features {

namespace {

bool is_key_character(char c) {
    return c != ':' && c != '#' && c != '{' && c != '}' && c != '[' && c != ']' && c != ',' && c != '"' && c != '\'' &&
           c != ' ' && c != '\t';
}

// The end of a value that starts at `begin`: the closing quote of a quoted
// one, else a comment or the line's end, trailing spaces excluded.
std::size_t value_end(std::string_view line, std::size_t begin) {
    if (begin < line.size() && (line[begin] == '"' || line[begin] == '\'')) {
        const char quote = line[begin];
        for (std::size_t at = begin + 1; at < line.size(); ++at) {
            if (quote == '"' && line[at] == '\\') {
                ++at;
                continue;
            }
            if (line[at] == quote) return at + 1;
        }
        return line.size();
    }
    std::size_t end = line.find(" #", begin);
    if (end == std::string_view::npos) end = line.size();
    while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    return end;
}

}  // namespace

YamlLine read_yaml_line(std::string_view line) {
    YamlLine read;
    std::size_t at = line.find_first_not_of(' ');
    if (at == std::string_view::npos || line[at] == '#') return read;
    read.meaningful = true;
    read.indent = at;
    while (at < line.size() && line[at] == '-' && (at + 1 == line.size() || line[at + 1] == ' ')) {
        read.item = true;
        at = line.find_first_not_of(' ', at + 1);
        if (at == std::string_view::npos) at = line.size();
    }
    read.key_column = at;
    std::size_t end = at;
    while (end < line.size() && is_key_character(line[end])) ++end;
    if (end > at && end < line.size() && line[end] == ':' && (end + 1 == line.size() || line[end + 1] == ' ')) {
        read.key = line.substr(at, end - at);
        const std::size_t value = line.find_first_not_of(' ', end + 1);
        read.value_begin = value == std::string_view::npos ? line.size() : value;
        read.value_end = value == std::string_view::npos ? line.size() : value_end(line, value);
    }
    return read;
}

std::string_view unquoted(std::string_view value) {
    if (value.size() >= 1 && (value.front() == '"' || value.front() == '\'')) {
        value.remove_prefix(1);
        if (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.remove_suffix(1);
    }
    return value;
}

namespace {

void add_key(std::string_view text, const YamlLine& read, MappingContext& context) {
    if (read.key.empty()) return;
    context.keys.emplace_back(read.key);
    if (read.key == "type")
        context.type = std::string(unquoted(text.substr(read.value_begin, read.value_end - read.value_begin)));
}

// Collects the keys at `column` below `line` that the same mapping writes.
void keys_below(const TextLines& lines, std::size_t line, std::size_t column, MappingContext& context) {
    for (std::size_t at = line + 1; at < lines.line_count(); ++at) {
        const YamlLine below = read_yaml_line(lines.line(at));
        if (!below.meaningful) continue;
        if (below.key_column < column || (below.key_column == column && below.item)) return;
        if (below.key_column == column) add_key(lines.line(at), below, context);
    }
}

}  // namespace

MappingContext mapping_at(const TextLines& lines, std::size_t line, std::size_t column) {
    MappingContext context;
    const YamlLine own = read_yaml_line(lines.line(line));
    // Once the mapping's first key turns out to start a sequence item, what
    // is looked for above is the sequence's own key.
    std::optional<std::size_t> item_indent;
    if (own.meaningful && own.item && own.key_column == column) item_indent = own.indent;
    for (std::size_t at = line; at-- > 0;) {
        const YamlLine above = read_yaml_line(lines.line(at));
        if (!above.meaningful) continue;
        if (item_indent) {
            // Above the items: less indented, or (an indentless sequence) at the items' own indentation.
            if (above.key_column < *item_indent || (above.key_column == *item_indent && !above.item)) {
                context.sequence_key = std::string(above.key);
                break;
            }
            continue;
        }
        if (above.key_column == column) {
            add_key(lines.line(at), above, context);
            if (above.item) item_indent = above.indent;
        } else if (above.key_column < column) {
            context.parent_key = std::string(above.key);
            break;
        }
    }
    context.in_item = item_indent.has_value();
    keys_below(lines, line, column, context);
    return context;
}

}  // namespace vellumo::cli::lsp::features
