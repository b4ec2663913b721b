/*
 * Turns document blocks, section headings and sidecar entries into fingerprints: a kind, an
 * opening of at most 40 characters with white space collapsed, and an FNV-1a hash of the kind, a
 * newline and the whole text. whole_text walks a node's variant and joins every text a reader sees
 * in a fixed order, recursing through nested list items and admonition children. opening_text
 * picks the text the block is recognised by, and opening_of trims it. The three public builders
 * all go through fingerprint_of, so the same kind and text always give the same fingerprint.
 */
#include "fingerprint.hpp"

#include <cstdio>

namespace vellumo::check::pins {
namespace {

// The opening keeps this many characters.
constexpr std::size_t opening_characters = 40;

// Declared ahead because items and their child lists recurse into each other.
void append_list_items(std::string& out, const ast::ItemList& items, std::size_t depth);

void append_item(std::string& out, const ast::ListItemNode& item, std::size_t depth) {
    // Two spaces per nesting level: item "a" with child "b" gives "a\n  b\n", so moving an item to
    // another level changes the hash.
    out.append(2 * depth, ' ');
    out += item.text.view();
    out += '\n';
    append_list_items(out, item.children, depth + 1);
}

void append_list_items(std::string& out, const ast::ItemList& items, std::size_t depth) {
    for (const auto& item : items) append_item(out, item, depth);
}

// An absent value still writes its line, so later fields keep their place, but absent and empty
// text hash alike.
void append_optional(std::string& out, const std::optional<std::string>& text) {
    out += text ? *text : std::string();
    out += '\n';
}

std::string whole_text(const ast::Node& node);

std::string children_text(const ast::NodeList& children) {
    std::string out;
    for (const auto& child : children) {
        out += whole_text(child);
        // Each child ends with a blank line, which keeps adjacent children from running together.
        out += "\n\n";
    }
    return out;
}

// Every text of a block that a reader sees, in a fixed order.
std::string whole_text(const ast::Node& node) {
    std::string out;
    // A block of a type not listed below leaves the text empty.
    node.visit([&](const auto& block) {
        using Block = std::remove_cvref_t<decltype(block)>;
        if constexpr (std::is_same_v<Block, ast::Paragraph>) {
            out = block.text.view();
        } else if constexpr (std::is_same_v<Block, ast::BulletList> || std::is_same_v<Block, ast::OrderedList>) {
            append_list_items(out, block.items, 0);
        } else if constexpr (std::is_same_v<Block, ast::ListItemNode>) {
            append_item(out, block, 0);
        } else if constexpr (std::is_same_v<Block, ast::CodeBlockNode>) {
            append_optional(out, block.language);
            out += block.content;
        } else if constexpr (std::is_same_v<Block, ast::FigureNode>) {
            out = block.src + '\n';
            append_optional(out, block.alt);
            append_optional(out, block.caption);
        } else if constexpr (std::is_same_v<Block, ast::TableNode>) {
            out = block.data_source + '\n';
            append_optional(out, block.caption);
        } else if constexpr (std::is_same_v<Block, ast::AdmonitionNode>) {
            // The level comes first, then the children as children_text joins them.
            out = block.level + '\n' + children_text(block.children);
        } else if constexpr (std::is_same_v<Block, ast::SectionNode>) {
            out = block.number + ' ' + block.title;
        } else if constexpr (std::is_same_v<Block, ast::Cover>) {
            out = block.layout + '\n';
            // Fields are written in the order of block.fields.
            for (const auto& [key, value] : block.fields) out += key + ": " + value + '\n';
        }
    });
    return out;
}

// The text that a reader recognises the block by.
std::string opening_text(const ast::Node& node) {
    if (const auto* code = node.get_if<ast::CodeBlockNode>()) return code->content;
    // The caption if there is one, else the source.
    if (const auto* figure = node.get_if<ast::FigureNode>()) return figure->caption.value_or(figure->src);
    if (const auto* table = node.get_if<ast::TableNode>()) return table->caption.value_or(table->data_source);
    if (const auto* admonition = node.get_if<ast::AdmonitionNode>())
        return admonition->children.empty() ? admonition->level : opening_text(admonition->children[0]);
    return whole_text(node);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The first characters of `text`, runs of white space as one space, never
// cutting a character in two.
std::string opening_of(std::string_view text) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // UTF-8 continuation bytes have the form 10xxxxxx, so the loop only stops at the start of
        // a character and never splits a multi-byte one.
        const bool starts_character = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (starts_character && characters == opening_characters) break;
        if (is_space(c)) {
            // Leading white space is dropped and each run becomes one space: "  a \n\tb" gives "a
            // b".
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
                ++characters;
            }
            continue;
        }
        out += c;
        if (starts_character) ++characters;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

Fingerprint fingerprint_of(std::string kind, std::string_view opening, std::string_view whole) {
    // The kind is hashed with the text, so the same text as a heading and as an entry gives
    // different hashes.
    std::string hashed = kind;
    hashed += '\n';
    hashed += whole;
    return {.kind = std::move(kind), .opening = opening_of(opening), .hash = fnv1a_hex(hashed)};
}

}  // namespace

std::string fnv1a_hex(std::string_view text) {
    // The standard 64-bit FNV-1a offset basis and prime.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    // Sixteen hex digits plus the terminator; the zero padding keeps the length at 16 for small
    // hashes.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

Fingerprint block_fingerprint(const ast::Node& node) {
    return fingerprint_of(ast::node_type_tag(node), opening_text(node), whole_text(node));
}

Fingerprint heading_fingerprint(const ast::SectionNode& section) {
    const std::string heading = section.number + ' ' + section.title;
    return fingerprint_of("heading", heading, heading);
}

Fingerprint entry_fingerprint(std::string_view list, std::size_t index, const std::optional<std::string>& id) {
    // An id is preferred over the index: list "injections", index 3 and no id give "injections
    // #3"; id "x" gives "injections id x".
    const std::string name = id ? std::string(list) + " id " + *id : std::string(list) + " #" + std::to_string(index);
    return fingerprint_of("entry", name, name);
}

}  // namespace vellumo::check::pins
