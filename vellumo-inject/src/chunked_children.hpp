#pragma once

#include <array>
#include <utility>

#include "section_children.hpp"

namespace vellumo::inject {

// A section's children split into chunks of bounded length, each knowing how
// many blocks of every counted kind it holds. Inserting shifts one chunk only,
// and finding the n-th paragraph, list or note skips whole chunks by their
// counts, so every edit costs about the square root of a long section's length
// instead of all of it.
class ChunkedChildren final : public SectionChildren {
public:
    explicit ChunkedChildren(ast::NodeList nodes);

    // All children, in order; leaves this sequence empty.
    ast::NodeList release();

    [[nodiscard]] std::size_t size() const override { return size_; }
    void insert(std::size_t position, ast::Node node) override;
    [[nodiscard]] std::optional<std::size_t> find_counted(CountedKind kind, std::uint64_t n) const override;
    ast::NodeList take(std::size_t first, std::size_t last) override;

private:
    // Chunks are split once they reach twice this length.
    static constexpr std::size_t chunk_length = 128;

    struct Chunk {
        ast::NodeList nodes;
        std::array<std::size_t, counted_kind_count> counts{};
    };

    static Chunk make_chunk(ast::NodeList nodes);
    static void count(Chunk& chunk, const ast::Node& node, bool added);
    // The chunk that holds `position` and the offset in it; for the end, the
    // last chunk and its length. Requires at least one chunk.
    [[nodiscard]] std::pair<std::size_t, std::size_t> locate(std::size_t position) const;
    void split(std::size_t chunk_index);

    std::vector<Chunk> chunks_;  // never holds an empty chunk
    std::size_t size_ = 0;
};

}  // namespace vellumo::inject
