#pragma once

// The numbering and hierarchy rules of section headings, checked heading by
// heading in document order.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vellumo/error.hpp"

namespace vellumo::parser {

// A section number as its numeric components: "1.01" and "1.1" are both {1, 1}.
using SectionComponents = std::vector<std::uint64_t>;

struct SectionComponentsHash {
    std::size_t operator()(const SectionComponents& components) const noexcept;
};

// The deepest section number allowed, in components.
inline constexpr std::size_t max_section_level = 255;

class SectionNumbering {
public:
    // Tests the heading on line `index` against every heading recorded so far and
    // records it: the nesting depth, duplicates, a missing parent, and that each
    // section continues its parent's numbering by one (a first child starts at 1,
    // a first top-level section at 0 or 1). `normalised` is the number as written
    // without its trailing dots, as duplicate messages name it.
    Result<void> record(const SectionComponents& components, std::string_view normalised, std::size_t index);

private:
    std::unordered_set<SectionComponents, SectionComponentsHash> numbers_read_;
    // The last component of the latest section under each parent; the empty
    // list stands for the document root.
    std::unordered_map<SectionComponents, std::uint64_t, SectionComponentsHash> last_child_;
};

}  // namespace vellumo::parser
