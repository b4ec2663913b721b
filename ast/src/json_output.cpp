#include "json_output.hpp"

#include <algorithm>

namespace vellumo::ast::json {

namespace {

// The room a buffer starts with when it holds the whole text, and the most a
// piece's block starts with: larger texts grow it.
constexpr std::size_t first_room = std::size_t{4} * 1024;
constexpr std::size_t largest_first_block = std::size_t{4} * 1024 * 1024;

}  // namespace

Buffer::Buffer(std::string& text) : text_(&text) { grow(first_room); }

Buffer::Buffer(std::size_t piece_size, const Sink& sink) : piece_size_(piece_size), sink_(&sink) {
    // A piece is passed on between nodes, once it is full: a quarter more
    // holds the node that fills it, mostly.
    grow(std::min(piece_size + piece_size / 4, largest_first_block));
}

void Buffer::finish() {
    if (text_ != nullptr) {
        text_->resize(static_cast<std::size_t>(next_ - begin_));
        return;
    }
    pass_on();
}

void Buffer::make_room(std::size_t size) {
    if (sink_ != nullptr && next_ != begin_) {
        pass_on();
        if (static_cast<std::size_t>(end_ - next_) >= size) return;
    }
    grow(size);
}

void Buffer::pass_on() {
    (*sink_)(std::string_view(begin_, static_cast<std::size_t>(next_ - begin_)));
    next_ = begin_;
}

// At least doubles the room, so that a text that grows costs copies of about
// its own size in all.
void Buffer::grow(std::size_t size) {
    const auto held = static_cast<std::size_t>(end_ - begin_);
    if (text_ != nullptr) {
        const std::size_t used = begin_ == nullptr ? text_->size() : static_cast<std::size_t>(next_ - begin_);
        text_->resize(used);
        text_->resize(std::max(used + size, 2 * held));
        begin_ = text_->data();
        next_ = begin_ + used;
        end_ = begin_ + text_->size();
        return;
    }
    const auto used = static_cast<std::size_t>(next_ - begin_);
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
