#include "json_output.hpp"

#include <algorithm>

namespace vellumo::ast::json {

namespace {

// The most a piece's block starts with: larger pieces grow it.
constexpr std::size_t largest_first_block = std::size_t{4} * 1024 * 1024;

}  // namespace

Buffer::Buffer(std::size_t piece_size, const Sink& sink) : piece_size_(piece_size), sink_(sink) {
    // A piece is passed on between nodes, once it is full: a quarter more
    // holds the node that fills it, mostly.
    grow(std::min(piece_size + piece_size / 4, largest_first_block));
}

void Buffer::make_room(std::size_t size) {
    if (next_ != begin_) {
        pass_on();
        if (static_cast<std::size_t>(end_ - next_) >= size) return;
    }
    grow(size);
}

void Buffer::pass_on() {
    sink_(std::string_view(begin_, static_cast<std::size_t>(next_ - begin_)));
    next_ = begin_;
}

// Only when a room larger than the block is asked for (as for tiny pieces):
// at least doubles it, so that the copies stay few.
void Buffer::grow(std::size_t size) {
    const auto used = static_cast<std::size_t>(next_ - begin_);
    const auto held = static_cast<std::size_t>(end_ - begin_);
    const std::size_t capacity = std::max(used + size, 2 * held);
    auto block = std::make_unique_for_overwrite<char[]>(capacity);
    if (used != 0) std::memcpy(block.get(), begin_, used);
    block_ = std::move(block);
    begin_ = block_.get();
    next_ = begin_ + used;
    end_ = begin_ + capacity;
}

char* Layout::deep_line_start(char* out) const {
    *out++ = '\n';
    std::memset(out, ' ', 2 * depth_);
    return out + 2 * depth_;
}

void Layout::long_string(std::string_view text) {
    raw("\"");
    for (std::size_t from = 0; from < text.size(); from += string_part_size) {
        const std::string_view part = text.substr(from, string_part_size);
        buffer_.advance(write_escaped(buffer_.room(max_escaped_size * part.size()), part));
    }
    raw("\"");
}

}  // namespace vellumo::ast::json
