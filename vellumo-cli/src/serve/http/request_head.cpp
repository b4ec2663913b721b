/*
 * Reads an HTTP/1.x request head in two steps: head_length finds where the head ends in the bytes
 * received so far, and parse_request_head checks that whole head. It checks the size, splits the
 * head into lines, parses the request line and then each field line into a RequestHead. The first
 * check that fails returns its refusal status (400, 431 or 505) with no head. The strings are
 * copied into the head, so it outlives the received bytes.
 */
#include "serve/http/request_head.hpp"

#include <algorithm>

namespace vellumo::cli::serve::http {

namespace {

constexpr int bad_request = 400;
constexpr int too_large = 431;
constexpr int version_not_supported = 505;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The characters of a method or a field name.
bool is_token_char(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), is_token_char); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Visible characters and spaces; no control character may reach a value.
bool is_field_value(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 in a value is kept; below 0x20 only a tab passes, and
        // 0x7f never does.
        return byte >= 0x20 ? byte != 0x7f : c == '\t';
    });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The head's lines, without their line ends ("\r\n", or a bare "\n").
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Only a carriage return at the line's end is taken off; one elsewhere stays in the line
        // for parse_request_head to refuse.
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// "METHOD TARGET HTTP/1.x"; the refusal status when it is not one.
int parse_request_line(std::string_view line, RequestHead& head) {
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos) return bad_request;
    const std::string_view method = line.substr(0, first);
    // For "GET /a HTTP/1.1" first is 3, second is 6 and the target is "/a"; two spaces in a row
    // give an empty target, which target_ok refuses.
    const std::string_view target = line.substr(first + 1, second - first - 1);
    const std::string_view version = line.substr(second + 1);
    const bool target_ok = !target.empty() && std::all_of(target.begin(), target.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte != 0x7f;
    });
    if (!is_token(method) || !target_ok) return bad_request;
    if (version.size() != 8 || !version.starts_with("HTTP/") || !is_digit(version[5]) || version[6] != '.' ||
        !is_digit(version[7]))
        return bad_request;
    // Well-formed but other versions get 505 rather than 400: "HTTP/2.0" fails on the major digit,
    // "HTTP/1.2" on the minor.
    if (version[5] != '1' || version[7] > '1') return version_not_supported;
    head.method = method;
    head.target = target;
    head.minor_version = version[7] - '0';
    return 0;
}

// "Name: value"; the refusal status when it is not one. Lines that continue
// the previous field (obsolete folding) are refused too.
int parse_field_line(std::string_view line, RequestHead& head) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return bad_request;
    const std::string_view name = line.substr(0, colon);
    // Whitespace around the value is dropped, but any before the colon stays in the name and fails
    // is_token, which is also how a folded line starting with a space is refused.
    const std::string_view value = trim(line.substr(colon + 1));
    if (!is_token(name) || !is_field_value(value)) return bad_request;
    head.fields.emplace_back(name, value);
    return 0;
}

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string_view> RequestHead::field(std::string_view name) const {
    for (const auto& [key, value] : fields)
        if (same_name(key, name)) return std::string_view(value);
    return std::nullopt;
}

std::size_t RequestHead::count(std::string_view name) const {
    return static_cast<std::size_t>(
        std::count_if(fields.begin(), fields.end(), [&](const auto& entry) { return same_name(entry.first, name); }));
}

std::optional<std::size_t> head_length(std::string_view bytes) {
    // A head may end in "\r\n\r\n" or "\n\n"; npos is the largest value, so std::min takes
    // whichever end comes first and a missing pattern hides nothing. For "GET / HTTP/1.1\r\nHost:
    // a\r\n\r\n" the "\n\r\n" starts at 24, giving 27, the whole text.
    const std::size_t crlf = bytes.find("\n\r\n");
    const std::size_t lf = bytes.find("\n\n");
    const std::size_t end =
        std::min(crlf == std::string_view::npos ? crlf : crlf + 3, lf == std::string_view::npos ? lf : lf + 2);
    if (end == std::string_view::npos) return std::nullopt;
    return end;
}

HeadParse parse_request_head(std::string_view text, const HeadLimits& limits) {
    if (text.size() > limits.max_bytes) return {std::nullopt, too_large};
    if (text.find('\0') != std::string_view::npos) return {std::nullopt, bad_request};
    const std::vector<std::string_view> lines = split_lines(text);
    if (lines.empty()) return {std::nullopt, bad_request};
    // lines is not empty here, so the subtraction counts the field lines without wrapping.
    if (lines.size() - 1 > limits.max_fields) return {std::nullopt, too_large};
    RequestHead head;
    if (const int refusal = parse_request_line(lines.front(), head); refusal != 0) return {std::nullopt, refusal};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // A bare carriage return inside a line is not a line end.
        if (lines[i].find('\r') != std::string_view::npos) return {std::nullopt, bad_request};
        if (const int refusal = parse_field_line(lines[i], head); refusal != 0) return {std::nullopt, refusal};
    }
    return {std::move(head), 0};
}

}  // namespace vellumo::cli::serve::http
