#pragma once

// A section's children as the placement and wrapping rules edit them. The
// rules are written once against this interface; a plain vector serves single
// calls, and the driver uses a chunked sequence that keeps long runs of
// entries on one section from costing a full shift per insertion.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "counted_blocks.hpp"
#include "vellumo/ast/document.hpp"

namespace vellumo::inject {

class SectionChildren {
public:
    virtual ~SectionChildren() = default;

    [[nodiscard]] virtual std::size_t size() const = 0;
    // Inserts before the child at `position` (at the end when it equals size()).
    virtual void insert(std::size_t position, ast::Node node) = 0;
    // The position of the n-th (from 0) child of `kind`, or none.
    [[nodiscard]] virtual std::optional<std::size_t> find_counted(CountedKind kind, std::uint64_t n) const = 0;
    // Removes the children first..last (both included, last < size()) and
    // returns them in order.
    virtual ast::NodeList take(std::size_t first, std::size_t last) = 0;
};

// The children vector of a section, edited in place.
class VectorChildren final : public SectionChildren {
public:
    explicit VectorChildren(ast::NodeList& nodes) : nodes_(nodes) {}

    [[nodiscard]] std::size_t size() const override { return nodes_.size(); }
    void insert(std::size_t position, ast::Node node) override;
    [[nodiscard]] std::optional<std::size_t> find_counted(CountedKind kind, std::uint64_t n) const override;
    ast::NodeList take(std::size_t first, std::size_t last) override;

private:
    ast::NodeList& nodes_;
};

}  // namespace vellumo::inject

namespace vellumo::inject {

// A section as the placement and wrapping rules see it: its children, and its
// number as stored in the tree (for messages).
struct EditedSection {
    SectionChildren& children;
    std::string_view number;
};

}  // namespace vellumo::inject
