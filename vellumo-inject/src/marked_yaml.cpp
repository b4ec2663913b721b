/*
 * Turns one YAML text into a flat MarkedTree whose nodes record their byte offsets, by driving the
 * yaml-cpp parser with an event handler. The builder adds each node to tree.nodes in event order
 * and links it under the innermost open collection, which it keeps on a stack. It also maps anchor
 * ids to node indices so that an alias can point back at its target and mark it shared. Block
 * scalars are decoded again from the source, while other scalars take the reader's value with
 * stray bytes repaired; each is then given a kind. parse_marked_tree checks the text first and
 * turns every exception, including the handler's stop at a second document, into no tree.
 */
#include "marked_yaml.hpp"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <span>
#include <spanstream>

#include "block_scalar.hpp"
#include "reader_escapes.hpp"
#include "scalar_resolution.hpp"
#include "yaml_nesting_scan.hpp"
#include "yaml_text_check.hpp"

namespace vellumo::inject::yaml {
namespace {

// Thrown from the event handler to stop the reader at a second document.
struct SecondDocument {};

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// Builds the marked tree from the reader's events, collections on an explicit
// stack as the injector's tree builder does.
class MarkedTreeBuilder final : public YAML::EventHandler {
public:
    MarkedTreeBuilder(MarkedTree& tree, std::string_view source) : tree_(tree), source_(source) {
        if (source_.starts_with(utf8_bom)) bom_ = utf8_bom.size();  // the reader's positions do not count it
        text_ = source_.substr(bom_);
    }

    void OnDocumentStart(const YAML::Mark&) override {
        // The post-increment lets the first document through, when the count is still 0, and
        // throws at the second one, which parse_marked_tree catches and reports as no tree.
        if (documents_++ > 0) throw SecondDocument{};
    }
    void OnDocumentEnd() override {}

    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        MarkedNode node;
        node.offset = offset_of(mark);
        add(std::move(node), anchor);
    }

    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        MarkedNode node;
        node.shape = MarkedNode::Shape::alias;
        node.offset = offset_of(mark);
        if (anchor < anchors_.size()) {
            node.anchored = anchors_[anchor];
            tree_.nodes[node.anchored].shared = true;
        } else {
            node.shape = MarkedNode::Shape::scalar;  // the reader refuses unknown anchors before this
        }
        add(std::move(node), YAML::NullAnchor);
    }

    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                  const std::string& reader_value) override {
        MarkedNode node;
        node.offset = offset_of(mark);
        // text_ leaves out the byte order mark that offset already counts. When the mark has no
        // position, offset is the source size, so this becomes text_'s size.
        const std::size_t text_offset = node.offset - bom_;
        // Decodes the scalar from the source as a block scalar, after any tag or anchor, using the
        // enclosing block collection's indent. When that yields nothing, the reader's value is
        // used, repaired only if it is not valid UTF-8.
        std::optional<std::string> repaired =
            decode_block_scalar(text_, skip_node_properties(text_, text_offset), parent_block_indent());
        if (!repaired) repaired = repair_reader_escapes(reader_value);
        if (repaired)
            node.text = std::move(*repaired);
        else
            node.text = reader_value;
        // Only a scalar that resolves as plain gets a resolved kind, number or boolean; any other
        // scalar stays a string, whatever its text.
        if (resolves_as_plain(tag, source_, node.offset)) {
            const TreeNode resolved = resolve_plain_scalar(node.text);
            node.kind = resolved.kind;
            node.number = resolved.unsigned_integer;
            node.boolean = resolved.boolean;
        } else {
            node.kind = Kind::string;
        }
        add(std::move(node), anchor);
    }

    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value style) override {
        open(MarkedNode::Shape::sequence, mark, anchor, style);
    }
    void OnSequenceEnd() override { close(); }

    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value style) override {
        open(MarkedNode::Shape::mapping, mark, anchor, style);
    }
    void OnMapEnd() override { close(); }

private:
    struct OpenCollection {
        std::uint32_t index;
        int block_indent;  // of a block collection; -1 for any other
    };

    std::size_t offset_of(const YAML::Mark& mark) const {
        // A negative position means the reader gave none, so the node is placed at the end of the
        // source. Otherwise the skipped mark is added back: for example, pos 5 after a 3-byte mark
        // gives 8.
        return mark.pos < 0 ? source_.size() : static_cast<std::size_t>(mark.pos) + bom_;
    }

    // Returns -1 at the top level and directly inside any collection that is not block style.
    int parent_block_indent() const { return open_.empty() ? -1 : open_.back().block_indent; }

    std::uint32_t add(MarkedNode node, YAML::anchor_t anchor) {
        const auto index = static_cast<std::uint32_t>(tree_.nodes.size());
        tree_.nodes.push_back(std::move(node));
        if (anchor != YAML::NullAnchor) {
            // Sized to hold the id, so anchor 4 on an empty table gives 5 slots. A reused id
            // overwrites its slot, so later aliases name the newest node.
            if (anchors_.size() <= anchor) anchors_.resize(anchor + 1);
            anchors_[anchor] = index;
        }
        // With no open collection the node becomes the root. Children are pushed in event order,
        // which for a mapping alternates key and value.
        if (open_.empty())
            tree_.root = index;
        else
            tree_.nodes[open_.back().index].children.push_back(index);
        return index;
    }

    void open(MarkedNode::Shape shape, const YAML::Mark& mark, YAML::anchor_t anchor, YAML::EmitterStyle::value style) {
        MarkedNode node;
        node.shape = shape;
        node.offset = offset_of(mark);
        // Only a block collection with a known position records a column; block scalars inside it
        // use this as their parent indent.
        const int indent = style == YAML::EmitterStyle::Block && mark.pos >= 0
                               ? block_collection_column(text_, static_cast<std::size_t>(mark.pos))
                               : -1;
        // Added before it is pushed, so the collection joins its parent's children rather than its
        // own.
        const std::uint32_t index = add(std::move(node), anchor);
        open_.push_back({index, indent});
    }

    void close() {
        // The guard makes an end event with nothing open a no-op.
        if (!open_.empty()) open_.pop_back();
    }

    MarkedTree& tree_;
    std::string_view source_;
    std::string_view text_;  // after a byte order mark
    std::size_t bom_ = 0;
    int documents_ = 0;
    std::vector<OpenCollection> open_;
    std::vector<std::uint32_t> anchors_;
};

// The reader's limit on nested collections, twice over: the reader would
// queue all of such a nesting before refusing it (see yaml_nesting_scan.hpp).
constexpr std::size_t deep_flow_nesting = 1000;

}  // namespace

const MarkedNode& MarkedTree::resolved(std::uint32_t index) const {
    const MarkedNode& node = nodes[index];
    // Follows one link only. An alias never names another alias, because aliases are added with
    // NullAnchor and so never enter anchors_.
    return node.shape == MarkedNode::Shape::alias ? nodes[node.anchored] : node;
}

std::optional<MarkedTree> parse_marked_tree(std::string_view text) {
    // Both checks run before the reader, so refused characters or deep flow nesting never reach
    // it.
    if (!check_yaml_characters(text)) return std::nullopt;
    if (find_deep_flow_nesting(text, deep_flow_nesting)) return std::nullopt;
    MarkedTree tree;
    try {
        std::ispanstream input(std::span<const char>(text.data(), text.size()));
        YAML::Parser parser(input);
        MarkedTreeBuilder builder(tree, text);
        // Runs until the reader reports no more documents; a second document ends the loop early
        // by throwing from the handler.
        while (parser.HandleNextDocument(builder)) {}
    } catch (...) {
        return std::nullopt;  // a second document, the reader's error, memory running out
    }
    return tree;
}

}  // namespace vellumo::inject::yaml
