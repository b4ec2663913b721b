#include "yaml_tree.hpp"

#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <new>
#include <span>
#include <spanstream>

#include "block_scalar.hpp"
#include "reader_escapes.hpp"
#include "scalar_resolution.hpp"
#include "vellumo/internal/messages.hpp"
#include "yaml_nesting_scan.hpp"
#include "yaml_text_check.hpp"

namespace vellumo::inject::yaml {
namespace {

// Thrown from the event handler to stop the reader at a second document.
struct SecondDocument {};

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// Builds the node graph from the YAML reader's events. Collections are opened
// and closed on an explicit stack, so no recursion follows the nesting.
class TreeBuilder final : public YAML::EventHandler {
public:
    TreeBuilder(Tree& tree, std::string_view source) : tree_(tree), source_(source) {
        // The reader's positions do not count a byte order mark.
        if (source_.starts_with(utf8_bom)) mark_offset_ = utf8_bom.size();
        text_ = source_.substr(mark_offset_);
    }

    void OnDocumentStart(const YAML::Mark&) override {
        if (documents_++ > 0) throw SecondDocument{};
    }
    void OnDocumentEnd() override {}

    void OnNull(const YAML::Mark&, YAML::anchor_t anchor) override { add(TreeNode{}, anchor); }

    void OnAlias(const YAML::Mark&, YAML::anchor_t anchor) override {
        if (anchor < anchors_.size())
            attach(anchors_[anchor]);
        else
            add(TreeNode{}, YAML::NullAnchor);  // the reader refuses unknown anchors before this
    }

    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                  const std::string& reader_value) override {
        const std::size_t offset = mark.pos < 0 ? source_.size() : static_cast<std::size_t>(mark.pos) + mark_offset_;
        // Block scalars are read again from the text: the reader's scanner
        // folds some of them wrongly (see block_scalar.hpp).
        const std::size_t text_offset = mark.pos < 0 ? text_.size() : static_cast<std::size_t>(mark.pos);
        std::optional<std::string> repaired =
            decode_block_scalar(text_, skip_node_properties(text_, text_offset), parent_block_indent());
        if (!repaired) repaired = repair_reader_escapes(reader_value);
        const std::string& value = repaired ? *repaired : reader_value;
        if (resolves_as_plain(tag, source_, offset)) {
            add(resolve_plain_scalar(value), anchor);
        } else {
            TreeNode node;
            node.kind = Kind::string;
            node.text = value;
            add(node, anchor);
        }
    }

    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value style) override {
        open(Kind::sequence, anchor, block_indent(mark, style));
    }
    void OnSequenceEnd() override { close(); }

    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value style) override {
        open(Kind::mapping, anchor, block_indent(mark, style));
    }
    void OnMapEnd() override { close(); }

private:
    struct OpenCollection {
        NodeIndex index;
        std::size_t first_child;  // where its children start in pending_children_
        int block_indent;         // the indentation of a block collection; -1 for any other
    };

    // The indentation of a collection that the reader reports as a block
    // collection at `mark`; -1 for a flow collection or an implicit mapping.
    int block_indent(const YAML::Mark& mark, YAML::EmitterStyle::value style) const {
        if (style != YAML::EmitterStyle::Block || mark.pos < 0) return -1;
        return block_collection_column(text_, static_cast<std::size_t>(mark.pos));
    }

    // The indentation of the block collection that holds the next node, or -1
    // at the top level and in flow collections.
    int parent_block_indent() const { return open_.empty() ? -1 : open_.back().block_indent; }

    NodeIndex add(const TreeNode& node, YAML::anchor_t anchor) {
        const NodeIndex index = tree_.add(node);
        if (anchor != YAML::NullAnchor) {
            if (anchors_.size() <= anchor) anchors_.resize(anchor + 1);
            anchors_[anchor] = index;
        }
        attach(index);
        return index;
    }

    void attach(NodeIndex index) {
        if (open_.empty())
            tree_.root = index;
        else
            pending_children_.push_back(index);
    }

    void open(Kind kind, YAML::anchor_t anchor, int block_indent) {
        TreeNode node;
        node.kind = kind;
        const NodeIndex index = add(node, anchor);
        open_.push_back({index, pending_children_.size(), block_indent});
    }

    void close() {
        if (open_.empty()) return;
        const OpenCollection& closed = open_.back();
        tree_.set_children(closed.index, std::span(pending_children_).subspan(closed.first_child));
        pending_children_.resize(closed.first_child);
        open_.pop_back();
    }

    Tree& tree_;
    std::string_view source_;
    std::string_view text_;  // the source after a byte order mark, where the reader's positions count from
    std::size_t mark_offset_ = 0;
    int documents_ = 0;
    std::vector<OpenCollection> open_;
    std::vector<NodeIndex> pending_children_;  // the children of the open collections, innermost last
    std::vector<NodeIndex> anchors_;           // node index by the reader's anchor id
};

// Where the reader stopped at its depth limit.
struct DepthLimitReached {
    long long position = 0;  // bytes read, not counting a byte order mark
    long long line = 0;      // 0-based, as the reader counts
    long long column = 0;    // 0-based
    int depth = 0;
};

std::string depth_limit_message(const DepthLimitReached& stop) {
    // The reader's own text for this case says "bad file".
    return messages::fill(messages::sidecar::nested_too_deeply, stop.line + 1, stop.column + 1, stop.depth);
}

// Reads `text` with the YAML reader; `depth_limit` tells where the reader
// stopped when that is why it failed.
[[nodiscard]] Result<Tree> read_tree(std::string_view text, std::optional<DepthLimitReached>& depth_limit) {
    Tree tree;
    try {
        std::ispanstream input(std::span<const char>(text.data(), text.size()));
        YAML::Parser parser(input);
        TreeBuilder builder(tree, text);
        while (parser.HandleNextDocument(builder)) {}
    } catch (const YAML::DeepRecursion& error) {
        depth_limit = DepthLimitReached{error.mark.pos, error.mark.line, error.mark.column, error.depth()};
        return fail(ErrorKind::limit, depth_limit_message(*depth_limit));
    } catch (const YAML::Exception& error) {
        return fail(ErrorKind::sidecar, error.what());
    } catch (const SecondDocument&) {
        return fail(ErrorKind::sidecar, messages::sidecar::several_documents);
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::limit, messages::sidecar::out_of_memory);
    } catch (const std::exception& error) {
        return fail(ErrorKind::sidecar, error.what());
    } catch (...) {
        return fail(ErrorKind::unclassified, messages::sidecar::reader_failed);
    }
    return tree;
}

// The reader's limit on nested collections.
constexpr std::size_t reader_depth_limit = 500;

// The 0-based line and column (in characters) of the byte at `offset`, as the
// reader counts them: lines end at line feeds, and a byte order mark is no
// character of the first line.
DepthLimitReached position_of(std::string_view text, std::size_t offset) {
    const std::size_t start = text.starts_with(utf8_bom) ? utf8_bom.size() : 0;
    DepthLimitReached at;
    at.position = static_cast<long long>(offset - start);
    std::size_t line_start = start;
    for (std::size_t i = start; i < offset; ++i) {
        if (text[i] != '\n') continue;
        ++at.line;
        line_start = i + 1;
    }
    for (std::size_t i = line_start; i < offset; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++at.column;
    }
    return at;
}

// The reader's depth error for a text of flow collections nested far deeper
// than its limit, found without letting the reader queue the whole nesting.
//
// The reader is given the text only up to the bracket where the nesting
// reaches twice its limit, followed by the closing bracket of that collection.
// Where the reader agrees that a collection opens at that bracket, the closing
// bracket settles nothing; where it does not (the scan was fooled), the stray
// bracket is an error of its own, and the whole text is read as usual.
//
// Where the reader stops inside the shortened text, it stops at the same node
// of the whole text, which starts alike. Where it reads to the end of the
// shortened text first (its scanner reads on until it can tell whether the
// open collections are mapping keys, and its column is 0 at the end), the
// whole text would be read to the point that settles them, at a cost of about
// a hundred bytes per byte of it. When the rest is harmless (see
// find_deep_flow_nesting), that point is the whole text's end, on the same
// line plus the line feeds after the cut, and the message names it as reading
// the whole text would. Any other rest (closing brackets that settle the keys
// far on, say) is not read at all: the message names the bracket where the
// nesting passed the limit.
std::optional<std::string> refuse_deep_flow_nesting(std::string_view text) try {
    const auto deep = find_deep_flow_nesting(text, 2 * reader_depth_limit);
    if (!deep) return std::nullopt;
    std::string shortened(text.substr(0, deep->end));
    shortened.push_back(deep->closer);
    std::optional<DepthLimitReached> depth_limit;
    (void)read_tree(shortened, depth_limit);
    if (!depth_limit) return std::nullopt;
    // The reader's positions do not count a byte order mark.
    const std::size_t counted = shortened.size() - (shortened.starts_with(utf8_bom) ? utf8_bom.size() : 0);
    const bool read_to_the_cut = depth_limit->position == static_cast<long long>(counted) && depth_limit->column == 0;
    if (!read_to_the_cut) return depth_limit_message(*depth_limit);
    if (deep->line_feeds_after) {
        depth_limit->line += static_cast<long long>(*deep->line_feeds_after);
        return depth_limit_message(*depth_limit);
    }
    DepthLimitReached bracket = position_of(text, deep->end - 1);
    bracket.depth = depth_limit->depth;
    return depth_limit_message(bracket);
} catch (const std::bad_alloc&) {
    return std::nullopt;  // the whole text is read as usual
}

}  // namespace

Result<Tree> parse_yaml_tree(std::string_view text) {
    if (auto checked = check_yaml_characters(text); !checked) return forward_error(std::move(checked));
    if (auto refused = refuse_deep_flow_nesting(text)) return fail(ErrorKind::limit, *refused);
    std::optional<DepthLimitReached> depth_limit;
    return read_tree(text, depth_limit);
}

Result<Tree> parse_yaml_tree_in_full(std::string_view text) {
    if (auto checked = check_yaml_characters(text); !checked) return forward_error(std::move(checked));
    std::optional<DepthLimitReached> depth_limit;
    return read_tree(text, depth_limit);
}

}  // namespace vellumo::inject::yaml
