#pragma once

// The text of a paragraph or a list item: immutable, and cheap to copy.
//
// Those texts are most of a document, and the parser takes each one straight
// from the source. A SharedText is a part of a text store that it keeps alive
// (any object that holds the bytes: a string, an Arena), so a tree
// holds its source once instead of a copy of each text, and copying a tree
// (as the sidecar does) copies no text at all. A SharedText made from a
// std::string is the only user of its own store.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace vellumo::ast {

class SharedText {
public:
    SharedText() = default;
    // Implicit, like the std::string that a text field held before.
    SharedText(std::string text) {
        auto store = std::make_shared<const std::string>(std::move(text));
        view_ = *store;
        store_ = std::move(store);
    }
    SharedText(const char* text) : SharedText(std::string(text)) {}
    // `part` of the bytes that `store` holds, which the text keeps alive.
    SharedText(std::shared_ptr<const void> store, std::string_view part) : store_(std::move(store)), view_(part) {}
    // A moved-from text is empty, as a moved-from string is.
    SharedText(const SharedText&) = default;
    SharedText& operator=(const SharedText&) = default;
    SharedText(SharedText&& other) noexcept : store_(std::move(other.store_)), view_(std::exchange(other.view_, {})) {}
    SharedText& operator=(SharedText&& other) noexcept {
        store_ = std::move(other.store_);
        view_ = std::exchange(other.view_, {});
        return *this;
    }
    ~SharedText() = default;

    [[nodiscard]] std::string_view view() const { return view_; }
    // `part` of this text, which must lie within it, sharing its store.
    [[nodiscard]] SharedText part(std::string_view part) const { return SharedText(store_, part); }
    operator std::string_view() const { return view_; }
    [[nodiscard]] std::string str() const { return std::string(view_); }
    [[nodiscard]] const char* data() const { return view_.data(); }
    [[nodiscard]] std::size_t size() const { return view_.size(); }
    [[nodiscard]] bool empty() const { return view_.empty(); }

    // Texts compare by their characters, wherever they are stored.
    friend bool operator==(const SharedText& a, const SharedText& b) { return a.view_ == b.view_; }
    friend bool operator==(const SharedText& a, std::string_view b) { return a.view_ == b; }
    friend bool operator==(const SharedText& a, const std::string& b) { return a.view_ == b; }
    friend bool operator==(const SharedText& a, const char* b) { return a.view_ == b; }

private:
    std::shared_ptr<const void> store_;
    std::string_view view_;
};

std::ostream& operator<<(std::ostream& out, const SharedText& text);

}  // namespace vellumo::ast
