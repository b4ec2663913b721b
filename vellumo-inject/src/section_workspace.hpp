#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "chunked_children.hpp"
#include "section_children.hpp"
#include "vellumo/ast/document.hpp"

namespace vellumo::inject {

// The sections of the document that the driver edits, found as find_section
// finds them.
//
// A document whose sections hold no sections (every tree the parser makes)
// stays that way, since the injector never adds a section; its lookups then
// go through an index built once, and each edited section's children are kept
// as ChunkedChildren until finish(). Any other document is edited in place,
// with a fresh walk for every lookup.
class SectionWorkspace {
public:
    explicit SectionWorkspace(ast::Document& document);

    // The section that `number` selects, or none.
    std::optional<EditedSection> find(std::string_view number);

    // Puts the edited children back into their sections.
    void finish();

private:
    ast::Document& document_;
    bool flat_ = true;
    // Top-level position of the first section of each number, trailing dots stripped.
    std::unordered_map<std::string_view, std::size_t> first_with_number_;
    std::vector<std::unique_ptr<ChunkedChildren>> edited_;  // by top-level position
    std::unique_ptr<VectorChildren> in_place_;
};

}  // namespace vellumo::inject
