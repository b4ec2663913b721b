#pragma once

// The indented JSON layout of the trees, written through a pointer into a
// buffer: a member's comma, line break, indentation and quoted key are a few
// fixed-size stores after one check for room, instead of an append each.

#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "json_escape.hpp"

namespace vellumo::ast::json {

using Sink = std::function<void(std::string_view)>;

// The text being written, followed by room for more: a block that holds one
// piece of the text at a time and hands it to a sink (its room is not cleared
// first: only what is written is read).
class Buffer {
public:
    // Passes the text on to `sink` in pieces, once they reach `piece_size`
    // (at pass_on_full_piece) or when the room runs out.
    Buffer(std::size_t piece_size, const Sink& sink);

    // At least `size` bytes of room after the text, to be written from the
    // returned pointer on.
    char* room(std::size_t size) {
        if (static_cast<std::size_t>(end_ - next_) < size) make_room(size);
        return next_;
    }
    // The text now ends at `end`, within the room last asked for.
    void advance(char* end) { next_ = end; }

    void pass_on_full_piece() {
        if (static_cast<std::size_t>(next_ - begin_) >= piece_size_) pass_on();
    }
    // Passes on the last piece.
    void finish() { pass_on(); }

private:
    void make_room(std::size_t size);
    void pass_on();
    void grow(std::size_t size);

    std::unique_ptr<char[]> block_;
    char* begin_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t piece_size_;
    const Sink& sink_;
};

// An object key as written: the quoted name, ':' and a space, padded to a
// fixed size so that it is copied without a loop or a call. A node's type
// field with its value ("type": "section") is a key too (Key::typed).
class Key {
public:
    static constexpr std::size_t capacity = 32;

    static consteval Key of(std::string_view name) { return Key({"\"", name, "\": "}); }
    static consteval Key typed(std::string_view tag) { return Key({"\"type\": \"", tag, "\""}); }

    [[nodiscard]] const char* data() const { return text_.data(); }
    [[nodiscard]] std::size_t size() const { return size_; }

private:
    consteval explicit Key(std::initializer_list<std::string_view> parts) {
        for (const std::string_view part : parts) {
            // Fails to compile on a name too long for one store.
            if (size_ + part.size() > capacity) throw "key too long";
            for (const char c : part) text_[size_++] = c;
        }
    }

    std::array<char, capacity> text_{};
    std::size_t size_ = 0;
};

// Streams the indented layout: containers open with their bracket, every
// member starts on its own line, and an empty container closes right after
// opening.
class Layout {
public:
    explicit Layout(Buffer& buffer) : buffer_(buffer) {}

    void open(char bracket) {
        char* out = buffer_.room(1);
        *out = bracket;
        buffer_.advance(out + 1);
        ++depth_;
        has_member_ = false;
    }
    void close(char bracket) {
        --depth_;
        char* out = buffer_.room(member_room());
        if (has_member_) out = line_start(out);
        *out = bracket;
        buffer_.advance(out + 1);
        has_member_ = true;  // the container itself is a member of the one around it
    }
    // Starts an array element.
    void element() { buffer_.advance(member_start(buffer_.room(member_room()))); }
    // Starts an object member with a key of the tree's records.
    void field(const Key& key) {
        char* out = member_start(buffer_.room(member_room()));
        std::memcpy(out, key.data(), Key::capacity);
        buffer_.advance(out + key.size());
    }
    // Starts an object member whose key is text from the tree (a map key).
    void key(std::string_view name) {
        element();
        string(name);
        raw(": ");
    }

    void string(std::string_view text) {
        if (text.size() > string_part_size) {
            long_string(text);
            return;
        }
        char* out = buffer_.room(max_escaped_size * text.size() + 2);
        *out = '"';
        out = write_escaped(out + 1, text);
        *out = '"';
        buffer_.advance(out + 1);
    }
    template <typename Integer>
    void integer(Integer value) {
        constexpr std::size_t digits = 24;  // a 64-bit integer and its sign fit
        char* out = buffer_.room(digits);
        buffer_.advance(std::to_chars(out, out + digits, value).ptr);
    }
    void raw(std::string_view text) {
        char* out = buffer_.room(text.size());
        std::memcpy(out, text.data(), text.size());
        buffer_.advance(out + text.size());
    }

    void pass_on_full_piece() { buffer_.pass_on_full_piece(); }

private:
    // Longer texts are escaped in parts of this size, so that the room asked
    // for stays small.
    static constexpr std::size_t string_part_size = 4096;
    static constexpr std::size_t shallow_depth = 31;  // whose line start fits in one fixed store
    static constexpr std::array<char, 64> line_break_and_spaces = [] {
        std::array<char, 64> text{};
        text.fill(' ');
        text[0] = '\n';
        return text;
    }();
    static_assert(line_break_and_spaces.size() >= 1 + 2 * shallow_depth);

    // Room for a comma, a line start at the current depth (stored whole) and a key.
    [[nodiscard]] std::size_t member_room() const {
        return 1 + 2 * depth_ + line_break_and_spaces.size() + Key::capacity;
    }

    // A comma for every member but the first, a line break and the indentation.
    char* member_start(char* out) {
        *out = ',';
        out += has_member_ ? 1 : 0;
        has_member_ = true;
        return line_start(out);
    }
    // Stored 16 bytes at a time when they fit (most lines), 64 else.
    char* line_start(char* out) const {
        constexpr std::size_t short_size = 16;
        if (1 + 2 * depth_ <= short_size) {
            std::memcpy(out, line_break_and_spaces.data(), short_size);
        } else if (depth_ <= shallow_depth) {
            std::memcpy(out, line_break_and_spaces.data(), line_break_and_spaces.size());
        } else {
            return deep_line_start(out);
        }
        return out + 1 + 2 * depth_;
    }
    [[nodiscard]] char* deep_line_start(char* out) const;
    void long_string(std::string_view text);

    Buffer& buffer_;
    std::size_t depth_ = 0;    // of the containers open
    bool has_member_ = false;  // whether the innermost open container has a member yet
};

}  // namespace vellumo::ast::json
