/*
 * Holds a section's children as a list of chunks, each keeping per-kind counts of its counted
 * nodes. Insertion then touches one chunk, and finding the n-th node of a kind skips whole chunks.
 * Insert splits a chunk once it reaches twice chunk_length. Take drops the chunks it empties, and
 * release flattens everything back into one list. size_ and every chunk's counts must match the
 * nodes after each change.
 */
#include "chunked_children.hpp"

#include <algorithm>
#include <iterator>

namespace vellumo::inject {

ChunkedChildren::ChunkedChildren(ast::NodeList nodes) : size_(nodes.size()) {
    for (std::size_t start = 0; start < nodes.size(); start += chunk_length) {
        const auto begin = nodes.begin() + static_cast<std::ptrdiff_t>(start);
        const auto end = nodes.begin() + static_cast<std::ptrdiff_t>(std::min(start + chunk_length, nodes.size()));
        chunks_.push_back(make_chunk(ast::NodeList(std::make_move_iterator(begin), std::make_move_iterator(end))));
    }
}

// Moves every node out in chunk order and leaves the object empty.
ast::NodeList ChunkedChildren::release() {
    ast::NodeList nodes;
    nodes.reserve(size_);
    for (auto& chunk : chunks_)
        nodes.insert(nodes.end(), std::make_move_iterator(chunk.nodes.begin()),
                     std::make_move_iterator(chunk.nodes.end()));
    chunks_.clear();
    size_ = 0;
    return nodes;
}

ChunkedChildren::Chunk ChunkedChildren::make_chunk(ast::NodeList nodes) {
    Chunk chunk{std::move(nodes), {}};
    for (const auto& node : chunk.nodes) count(chunk, node, true);
    return chunk;
}

void ChunkedChildren::count(Chunk& chunk, const ast::Node& node, bool added) {
    if (const auto kind = counted_kind(node)) {
        auto& counter = chunk.counts[static_cast<std::size_t>(*kind)];
        counter = added ? counter + 1 : counter - 1;
    }
}

// Maps a flat position to (chunk, offset) and needs at least one chunk. A position equal to the
// total size gives the end of the last chunk, which insert uses to append. With chunks of 3 and 2
// nodes, position 4 gives (1, 1) and position 5 gives (1, 2).
std::pair<std::size_t, std::size_t> ChunkedChildren::locate(std::size_t position) const {
    for (std::size_t index = 0; index < chunks_.size(); ++index) {
        if (position < chunks_[index].nodes.size()) return {index, position};
        position -= chunks_[index].nodes.size();
    }
    return {chunks_.size() - 1, chunks_.back().nodes.size()};
}

void ChunkedChildren::split(std::size_t chunk_index) {
    auto& nodes = chunks_[chunk_index].nodes;
    const auto middle = nodes.begin() + static_cast<std::ptrdiff_t>(nodes.size() / 2);
    ast::NodeList upper(std::make_move_iterator(middle), std::make_move_iterator(nodes.end()));
    nodes.erase(middle, nodes.end());
    chunks_[chunk_index] = make_chunk(std::move(nodes));
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk_index) + 1, make_chunk(std::move(upper)));
}

void ChunkedChildren::insert(std::size_t position, ast::Node node) {
    // An empty container first gets one empty chunk, so locate has a last chunk to append to.
    if (chunks_.empty()) chunks_.emplace_back();
    const auto [index, offset] = locate(position);
    Chunk& chunk = chunks_[index];
    count(chunk, node, true);
    chunk.nodes.insert(chunk.nodes.begin() + static_cast<std::ptrdiff_t>(offset), std::move(node));
    ++size_;
    // make_chunk recounts both halves from their nodes.
    if (chunk.nodes.size() >= 2 * chunk_length) split(index);
}

std::optional<std::size_t> ChunkedChildren::find_counted(CountedKind kind, std::uint64_t n) const {
    std::size_t chunk_start = 0;
    for (const auto& chunk : chunks_) {
        const std::size_t in_chunk = chunk.counts[static_cast<std::size_t>(kind)];
        // n counts from 0. Chunks with n or fewer nodes of the kind are skipped by subtracting
        // their count, and only the chunk holding the match is scanned. With counts 2 and 3 and n
        // 3, the first chunk is skipped (n becomes 1), and the answer is the second matching node
        // of the second chunk.
        if (n < in_chunk) {
            for (std::size_t offset = 0; offset < chunk.nodes.size(); ++offset)
                if (counted_kind(chunk.nodes[offset]) == kind && n-- == 0) return chunk_start + offset;
        }
        n -= in_chunk;
        chunk_start += chunk.nodes.size();
    }
    return std::nullopt;
}

// Removes the nodes from first to last, both included, and returns them in order; this needs first
// <= last, both inside the list.
ast::NodeList ChunkedChildren::take(std::size_t first, std::size_t last) {
    ast::NodeList taken;
    taken.reserve(last - first + 1);
    auto [index, offset] = locate(first);
    std::size_t remaining = last - first + 1;
    while (remaining > 0) {
        Chunk& chunk = chunks_[index];
        const std::size_t from_chunk = std::min(remaining, chunk.nodes.size() - offset);
        const auto begin = chunk.nodes.begin() + static_cast<std::ptrdiff_t>(offset);
        const auto end = begin + static_cast<std::ptrdiff_t>(from_chunk);
        for (auto it = begin; it != end; ++it) {
            count(chunk, *it, false);
            taken.push_back(std::move(*it));
        }
        chunk.nodes.erase(begin, end);
        remaining -= from_chunk;
        // After an emptied chunk is erased, index already names the next chunk; otherwise the next
        // chunk is index + 1. Either way the next run starts at offset 0.
        if (chunk.nodes.empty())
            chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(index));
        else
            ++index;
        offset = 0;
    }
    size_ -= taken.size();
    return taken;
}

}  // namespace vellumo::inject
