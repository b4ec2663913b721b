#include "frame_reader.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vellumo::cli::lsp {

namespace {

constexpr std::size_t read_size = 64u << 10;

Frame malformed(std::string what) { return {Frame::Kind::malformed, std::move(what)}; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

bool FrameReader::fill() {
    if (ended_) return false;
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    const std::size_t old_size = buffer_.size();
    buffer_.resize(old_size + read_size);
    const std::size_t got = source_(buffer_.data() + old_size, read_size);
    buffer_.resize(old_size + got);
    if (got == 0) ended_ = true;
    return got > 0;
}

// Reads header lines up to the empty line; gives the message's length.
Frame FrameReader::read_header(std::size_t& length) {
    bool has_length = false;
    std::size_t header_bytes = 0;
    for (;;) {
        const std::size_t eol = buffer_.find("\r\n", start_);
        if (eol == std::string::npos) {
            if (buffer_.size() - start_ + header_bytes > max_header_bytes) return malformed("header too long");
            if (!fill()) {
                if (buffer_.size() == start_ && header_bytes == 0) return {Frame::Kind::end, {}};
                return malformed("input ended inside a header");
            }
            continue;
        }
        const std::string_view line(buffer_.data() + start_, eol - start_);
        header_bytes += line.size() + 2;
        start_ = eol + 2;
        if (header_bytes > max_header_bytes) return malformed("header too long");
        if (line.empty()) break;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return malformed("header line without a colon");
        if (!equals_ignoring_case(trimmed(line.substr(0, colon)), "Content-Length")) continue;
        const std::string_view value = trimmed(line.substr(colon + 1));
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
        if (value.empty() || error != std::errc{} || end != value.data() + value.size() || has_length)
            return malformed("bad Content-Length");
        has_length = true;
    }
    if (!has_length) return malformed("no Content-Length");
    if (length > max_message_bytes) return malformed("message too large");
    return {Frame::Kind::message, {}};
}

Frame FrameReader::next() {
    std::size_t length = 0;
    Frame header = read_header(length);
    if (header.kind != Frame::Kind::message) return header;
    while (buffer_.size() - start_ < length) {
        if (!fill()) return malformed("input ended inside a message");
    }
    Frame frame{Frame::Kind::message, buffer_.substr(start_, length)};
    start_ += length;
    return frame;
}

std::string frame_message(std::string_view body) {
    std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    framed += body;
    return framed;
}

}  // namespace vellumo::cli::lsp
