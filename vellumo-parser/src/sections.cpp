// Sections: the heading-line rule, decimal numbers, section numbering, node ids and the body reader.

#include "sections.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "blocks.hpp"
#include "line_matchers.hpp"
#include "vellumo/internal/messages.hpp"
#include "vellumo/internal/text.hpp"

namespace vellumo::parser {

// The heading-line rule.

bool is_heading_line(const SourceLines& lines, std::size_t index, std::size_t body_start) {
    // The neighbour tests are cheaper than the matcher, so they run first.
    const bool blank_below = index + 1 < lines.size() && text::is_blank(lines[index + 1]);
    if (!blank_below) return false;
    const bool opens = index == 0 || index == body_start || text::is_blank(lines[index - 1]);
    if (!opens) return false;
    return match_heading(lines[index]).has_value();
}

// Decimal digit runs.

Result<std::uint64_t> parse_decimal(std::string_view digits) {
    // The matchers never capture an empty run; the message covers other callers.
    if (digits.empty()) return fail(ErrorKind::source_rule, messages::source::empty_number);
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return fail(ErrorKind::source_rule, messages::source::invalid_digit);
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (max - digit) / 10) return fail(ErrorKind::limit, messages::source::number_too_large);
        value = value * 10 + digit;
    }
    return value;
}

// Section numbering and hierarchy.

namespace {

std::string dotted(std::span<const std::uint64_t> components) {
    std::string text;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) text += '.';
        text += std::to_string(components[i]);
    }
    return text;
}

[[nodiscard]] Result<void> check_continues_numbering(std::uint64_t last, const std::uint64_t* previous_sibling,
                                                     bool top_level, std::size_t index) {
    if (previous_sibling) {
        // Siblings count up by one from 0 or 1, so the previous one is never the
        // largest 64-bit value.
        const std::uint64_t expected = *previous_sibling + 1;
        if (last != expected) return fail_at_line(index, messages::source::section_jump, expected, last);
        return {};
    }
    if (top_level && last > 1) return fail_at_line(index, messages::source::first_section);
    if (!top_level && last != 1) return fail_at_line(index, messages::source::first_subsection);
    return {};
}

}  // namespace

std::optional<std::size_t> SectionNumbering::child_of(std::size_t parent, std::uint64_t number) const {
    const Recorded& recorded = recorded_[parent];
    if (number < recorded.first_child || number - recorded.first_child >= recorded.children.size()) return std::nullopt;
    return recorded.children[number - recorded.first_child];
}

Result<void> SectionNumbering::record(const SectionComponents& components, std::string_view normalised,
                                      std::size_t index) {
    if (components.size() > max_section_level)
        return fail(ErrorKind::limit, messages::fill(messages::source::section_too_deep, index + 1));

    // The parent is found from the root down; a number whose parent is missing
    // was never recorded either, so it cannot be a duplicate.
    const std::span<const std::uint64_t> parent_number(components.data(), components.size() - 1);
    std::size_t parent = 0;
    for (const std::uint64_t component : parent_number) {
        const auto found = child_of(parent, component);
        if (!found) return fail_at_line(index, messages::source::missing_parent, dotted(parent_number));
        parent = *found;
    }
    const std::uint64_t last = components.back();
    if (child_of(parent, last)) return fail_at_line(index, messages::source::duplicate_section, normalised);

    const Recorded& siblings = recorded_[parent];
    // Siblings count up by one from 0 or 1, so the last one is never the largest 64-bit value.
    const std::optional<std::uint64_t> previous_sibling =
        siblings.children.empty() ? std::nullopt : std::optional(siblings.first_child + siblings.children.size() - 1);
    if (auto checked = check_continues_numbering(last, previous_sibling ? &*previous_sibling : nullptr,
                                                 parent_number.empty(), index);
        !checked)
        return forward_error(std::move(checked));

    const std::size_t place = recorded_.size();
    recorded_.emplace_back();
    Recorded& parent_record = recorded_[parent];
    if (parent_record.children.empty()) parent_record.first_child = last;
    parent_record.children.push_back(place);
    return {};
}

// Node identifiers.

std::string make_node_id(std::string_view prefix, std::initializer_list<std::string_view> parts) {
    std::size_t length = prefix.size();
    for (const std::string_view part : parts) length += part.empty() ? 0 : 1 + part.size();
    // Sized once and filled in place: ids are made for every node.
    std::string id(length, '-');
    char* out = std::copy(prefix.begin(), prefix.end(), id.data());
    for (const std::string_view part : parts) {
        if (part.empty()) continue;
        char* const part_start = out + 1;  // after the '-' already there
        out = std::copy(part.begin(), part.end(), part_start);
        if (part.find(' ') != std::string_view::npos) std::replace(part_start, out, ' ', '_');
    }
    return id;
}

namespace {

// The decimal digits of a count, after an optional one-letter tag, without a heap text.
class IdNumber {
public:
    explicit IdNumber(std::size_t value, char tag = '\0') {
        char* first = digits_.data();
        if (tag != '\0') *first++ = tag;
        length_ =
            static_cast<std::size_t>(std::to_chars(first, digits_.data() + digits_.size(), value).ptr - digits_.data());
    }
    [[nodiscard]] std::string_view view() const { return {digits_.data(), length_}; }

private:
    std::array<char, 24> digits_{};  // a tag and the 20 digits of the largest size
    std::size_t length_ = 0;
};

}  // namespace

std::string section_id(std::string_view normalised_number) { return make_node_id("sec", {normalised_number}); }

std::string paragraph_id(std::string_view number, std::size_t paragraph) {
    return make_node_id("p", {number, IdNumber(paragraph).view()});
}

std::string bullet_list_id(std::string_view number, std::size_t list) {
    return make_node_id("bl", {number, IdNumber(list).view()});
}

std::string ordered_list_id(std::string_view number, std::size_t list) {
    return make_node_id("ol", {number, IdNumber(list).view()});
}

std::string bullet_item_id(std::string_view number, std::size_t list, std::size_t position) {
    return make_node_id("li", {number, IdNumber(list, 'b').view(), IdNumber(position).view()});
}

std::string ordered_item_id(std::string_view number, std::size_t list, std::size_t position) {
    return make_node_id("li", {number, IdNumber(list, 'o').view(), IdNumber(position).view()});
}

// The body and its sections.

namespace {

[[nodiscard]] Result<SectionComponents> to_components(std::string_view normalised) {
    SectionComponents components;
    components.reserve(static_cast<std::size_t>(std::count(normalised.begin(), normalised.end(), '.')) + 1);
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = normalised.find('.', start);
        auto component = parse_decimal(normalised.substr(start, dot - start));
        if (!component) return forward_error(std::move(component));
        components.push_back(*component);
        if (dot == std::string_view::npos) return components;
        start = dot + 1;
    }
}

struct SectionRead {
    ast::Boxed<ast::SectionNode> section;  // in the document's arena
    std::size_t content_end = 0;           // the next heading line, or the number of lines
};

// Reads the heading on line `index`, a heading line, and the content below it.
[[nodiscard]] Result<SectionRead> read_section(const BodyView& body, std::size_t index, SectionNumbering& numbering) {
    // A heading line matches the heading pattern.
    const LineMatch heading = *match_heading(body[index]);
    const std::string_view number = heading.first;
    const std::string_view normalised = text::without_trailing_dots(number);

    auto components = to_components(normalised);
    if (!components) return forward_error(std::move(components));
    if (auto recorded = numbering.record(*components, normalised, index); !recorded)
        return forward_error(std::move(recorded));

    auto content_end = parse_section_blocks(body, index + 1, number);
    if (!content_end) return forward_error(std::move(content_end));

    // Filled where it stays, so that the node is never moved whole.
    ast::Boxed<ast::SectionNode> boxed(ast::SectionNode{}, body.arena);
    ast::SectionNode& section = boxed.get();
    section.number = number;
    section.title = text::trim(heading.second);
    section.level = static_cast<std::uint8_t>(components->size());
    section.children = body.take(body.buffers.blocks);
    section.node_id = section_id(normalised);
    section.source = ast::SourceRef{index + 1};
    return SectionRead{std::move(boxed), *content_end};
}

}  // namespace

Result<ast::NodeList> parse_body(const BodyView& body) {
    // On the heap: a list that grows to an unknown length would leave each
    // earlier buffer behind in the arena.
    ast::NodeList sections;
    SectionNumbering numbering;
    std::size_t index = body.start;
    while (index < body.size() && text::is_blank(body[index])) ++index;
    if (index < body.size() && !body.is_heading_line(index))
        return fail_at_line(index, messages::source::outside_sections);
    // Each section's content ends at the next heading line or at the end.
    while (index < body.size()) {
        auto read = read_section(body, index, numbering);
        if (!read) return forward_error(std::move(read));
        sections.emplace_back(std::move(read->section));
        index = read->content_end;
    }
    return sections;
}

}  // namespace vellumo::parser
