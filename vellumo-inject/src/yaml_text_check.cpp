/*
 * Checks text before the YAML reader sees it. Invalid UTF-8 fails outright. Otherwise each code
 * point is tested against YAML's printable set, and the first one outside it fails, named as U+
 * hex with its 1-based line and column.
 */
#include "yaml_text_check.hpp"

#include <cstdio>
#include <string>

#include "vellumo/internal/messages.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::inject::yaml {
namespace {

// YAML's c-printable production.
bool is_yaml_printable(char32_t cp) {
    return cp == 0x09 || cp == 0x0A || cp == 0x0D || (cp >= 0x20 && cp <= 0x7E) || cp == 0x85 ||
           (cp >= 0xA0 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Uppercase hex with at least four digits, so 0x7 gives "U+0007" and 0x1F600 gives "U+1F600".
std::string code_point_name(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

}  // namespace

Result<void> check_yaml_characters(std::string_view text) {
    if (!text::is_valid_utf8(text)) return fail(ErrorKind::sidecar, messages::sidecar::not_utf8);
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = text::decode_utf8(text, pos);
        if (!is_yaml_printable(cp))
            return fail(ErrorKind::sidecar,
                        messages::fill(messages::sidecar::forbidden_character, code_point_name(cp), line, column));
        if (cp == '\n') {
            ++line;
            column = 1;
        } else {
            // Columns count code points, not bytes. A carriage return also takes a column, since
            // only a line feed starts a new line.
            ++column;
        }
    }
    return {};
}

}  // namespace vellumo::inject::yaml
