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
        // Typical sidecars hold about one node per eight bytes; reserving that
        // spares most of the regrowth copies of a large file.
        tree_.nodes.reserve(source.size() / 8);
    }

    void OnDocumentStart(const YAML::Mark&) override {
        if (documents_++ > 0) throw SecondDocument{};
    }
    void OnDocumentEnd() override {}

    void OnNull(const YAML::Mark&, YAML::anchor_t anchor) override { add(TreeNode{}, anchor); }

    void OnAlias(const YAML::Mark&, YAML::anchor_t anchor) override {
        if (anchor < anchors_.size()) attach(anchors_[anchor]);
        else add(TreeNode{}, YAML::NullAnchor);  // the reader refuses unknown anchors before this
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
            add(std::move(node), anchor);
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
        std::vector<NodeIndex> children;
        int block_indent;  // the indentation of a block collection; -1 for any other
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

    NodeIndex add(TreeNode node, YAML::anchor_t anchor) {
        const auto index = static_cast<NodeIndex>(tree_.nodes.size());
        tree_.nodes.push_back(std::move(node));
        if (anchor != YAML::NullAnchor) {
            if (anchors_.size() <= anchor) anchors_.resize(anchor + 1);
            anchors_[anchor] = index;
        }
        attach(index);
        return index;
    }

    void attach(NodeIndex index) {
        if (open_.empty()) tree_.root = index;
        else open_.back().children.push_back(index);
    }

    void open(Kind kind, YAML::anchor_t anchor, int block_indent) {
        TreeNode node;
        node.kind = kind;
        open_.push_back({add(std::move(node), anchor), {}, block_indent});
    }

    void close() {
        if (open_.empty()) return;
        tree_.nodes[open_.back().index].children = std::move(open_.back().children);
        open_.pop_back();
    }

    Tree& tree_;
    std::string_view source_;
    std::string_view text_;  // the source after a byte order mark, where the reader's positions count from
    std::size_t mark_offset_ = 0;
    int documents_ = 0;
    std::vector<OpenCollection> open_;
    std::vector<NodeIndex> anchors_;  // node index by the reader's anchor id
};

std::string position_prefix(const YAML::Mark& mark) {
    return "yaml-cpp: error at line " + std::to_string(mark.line + 1) + ", column " + std::to_string(mark.column + 1) +
           ": ";
}

}  // namespace

Result<Tree> parse_yaml_tree(std::string_view text) {
    if (auto checked = check_yaml_characters(text); !checked) return fail(checked.error());

    Tree tree;
    try {
        std::ispanstream input(std::span<const char>(text.data(), text.size()));
        YAML::Parser parser(input);
        TreeBuilder builder(tree, text);
        while (parser.HandleNextDocument(builder)) {
        }
    } catch (const YAML::DeepRecursion& error) {
        // The reader's own text for this case says "bad file".
        return fail(position_prefix(error.mark) + "collections nested too deeply (the YAML reader stops at " +
                    std::to_string(error.depth()) + " levels)");
    } catch (const YAML::Exception& error) {
        return fail(std::string(error.what()));
    } catch (const SecondDocument&) {
        return fail("the sidecar holds more than one YAML document");
    } catch (const std::bad_alloc&) {
        return fail("out of memory while reading the sidecar YAML");
    } catch (const std::exception& error) {
        return fail(std::string(error.what()));
    } catch (...) {
        return fail("the YAML reader failed for an unknown reason");
    }
    return tree;
}

}  // namespace vellumo::inject::yaml
