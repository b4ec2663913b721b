#include "outline.hpp"

#include <algorithm>

#include "anchor.hpp"
#include "inline.hpp"
#include "substitution_stream.hpp"

namespace vellumo::render {

namespace {

// The outline's text is handed on in pieces of about this size.
constexpr std::size_t outline_piece_size = std::size_t{64} * 1024;

unsigned outline_level(const ast::SectionNode& section) { return std::max<unsigned>(section.level, 1); }

void append_entry_name(std::string& out, const ast::SectionNode& section) {
    append_escaped_html(out, section.number);
    out += ' ';
    append_escaped_html(out, section.title);
}

void append_link(std::string& out, const ast::SectionNode& section) {
    out += "<a class=\"vlm-outline-link\" href=\"#";
    append_escaped_html(out, section_anchor(section));
    out += "\">";
    append_entry_name(out, section);
    out += "</a>";
}

// Writes the nested lists straight from the flat list of sections, without
// building the tree first: an entry's children are the entries one level
// deeper that follow it before the next entry of its level or above; an entry
// more than one level deeper than the entry before it has no parent and is
// left out.
class OutlineWriter {
public:
    OutlineWriter(std::vector<const ast::SectionNode*> sections, unsigned open_limit, OutlineMarkup markup,
                  const TextSink& out)
        : sections_(std::move(sections)), open_limit_(open_limit), markup_(markup), out_(out) {}

    void write() {
        piece_ = "<ul class=\"vlm-outline-tree\">";
        append_level(1, 0);
        piece_ += "</ul>";
        out_(piece_);
    }

private:
    // Appends the entries of `level` from `position` on and returns the
    // position of the first entry above that level. The recursion follows the
    // levels, which stop at 255.
    std::size_t append_level(unsigned level, std::size_t position) {
        while (position < sections_.size()) {
            const ast::SectionNode& section = *sections_[position];
            const unsigned section_level = outline_level(section);
            if (section_level < level) break;
            ++position;
            if (section_level != level) continue;
            if (!has_child(level, position)) {
                append_leaf(section);
                while (position < sections_.size() && outline_level(*sections_[position]) > level) ++position;
            } else {
                append_branch_start(section, level < open_limit_);
                position = append_level(level + 1, position);
                piece_ += "</ul></details></li>";
            }
            if (piece_.size() >= outline_piece_size) {
                out_(piece_);
                piece_.clear();
            }
        }
        return position;
    }

    void append_leaf(const ast::SectionNode& section) {
        if (markup_ == OutlineMarkup::toggles) {
            piece_ += "<li>";
            append_link(piece_, section);
            piece_ += "</li>";
            return;
        }
        piece_ += "<li><div class=\"vlm-outline-row\">";
        piece_ += "<span class=\"vlm-outline-spacer\" aria-hidden=\"true\"></span>";
        append_link(piece_, section);
        piece_ += "</div></li>";
    }

    // An entry with entries below it, up to the start of their list. With
    // toggles the summary holds only phrasing text: a mark for the eye and the
    // entry's number and title, which the theme hides from sight, as its name.
    void append_branch_start(const ast::SectionNode& section, bool open) {
        const std::string_view details = open ? "<details open>" : "<details>";
        if (markup_ == OutlineMarkup::toggles) {
            piece_ += "<li class=\"vlm-outline-branch\">";
            append_link(piece_, section);
            piece_ += details;
            piece_ += "<summary><span class=\"vlm-outline-toggle\" aria-hidden=\"true\"></span>";
            piece_ += "<span class=\"vlm-outline-toggle-name\">";
            append_entry_name(piece_, section);
            piece_ += "</span></summary><ul>";
            return;
        }
        piece_ += "<li>";
        piece_ += details;
        piece_ += "<summary><div class=\"vlm-outline-row\">";
        piece_ += "<span class=\"vlm-outline-toggle\" aria-hidden=\"true\"></span>";
        append_link(piece_, section);
        piece_ += "</div></summary><ul>";
    }

    // Whether an entry of `level + 1` follows `position` before the next entry
    // of `level` or above.
    bool has_child(unsigned level, std::size_t position) const {
        for (; position < sections_.size(); ++position) {
            const unsigned next_level = outline_level(*sections_[position]);
            if (next_level <= level) return false;
            if (next_level == level + 1) return true;
        }
        return false;
    }

    std::vector<const ast::SectionNode*> sections_;
    unsigned open_limit_;
    OutlineMarkup markup_;
    const TextSink& out_;
    std::string piece_;
};

}  // namespace

void write_outline(const ast::NodeList& children, std::optional<std::uint8_t> max_depth, const TextSink& out,
                   OutlineMarkup markup) {
    std::vector<const ast::SectionNode*> sections;
    for (const ast::Node& child : children)
        if (const auto* section = child.get_if<ast::SectionNode>()) sections.push_back(section);
    const unsigned open_limit = max_depth ? std::max<unsigned>(*max_depth, 1) : 2;
    OutlineWriter(std::move(sections), open_limit, markup, out).write();
}

}  // namespace vellumo::render
