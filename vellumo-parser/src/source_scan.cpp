// One pass over the source: line starts, tabs and carriage returns, and UTF-8.

#include "source_scan.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "vellumo/internal/text.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vellumo::parser {

namespace {

constexpr std::size_t block_size = 16;

bool is_marked(unsigned char byte) { return byte == '\n' || byte == '\t' || byte == '\r' || byte >= 0x80; }

// One bit per byte of the block at `pos` (fewer at the end of the text) that
// the scan must look at: a line feed, a tab, a carriage return or a byte of
// 0x80 and above. Plain ASCII, nearly all of a source, costs a few
// instructions per sixteen bytes.
std::uint32_t marked_bytes(std::string_view source, std::size_t pos) {
#ifdef __SSE2__
    if (pos + block_size <= source.size()) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source.data() + pos));
        const __m128i controls = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                                              _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\t')),
                                                           _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(controls, block)));
    }
#endif
    std::uint32_t mask = 0;
    const std::size_t end = std::min(source.size(), pos + block_size);
    for (std::size_t i = pos; i < end; ++i)
        if (is_marked(static_cast<unsigned char>(source[i]))) mask |= 1U << (i - pos);
    return mask;
}

void note_line(std::size_t& first, std::size_t line) {
    if (first == no_line) first = line;
}

}  // namespace

std::size_t count_line_feeds(std::string_view source) {
    std::size_t count = 0;
    std::size_t pos = 0;
#ifdef __SSE2__
    for (; pos + block_size <= source.size(); pos += block_size) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source.data() + pos));
        // Line feeds are a few in a block: clearing their bits one by one is
        // cheaper than a population count, which the baseline x86-64 lacks.
        auto feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
        for (; feeds != 0; feeds &= feeds - 1) ++count;
    }
#endif
    for (; pos < source.size(); ++pos) count += source[pos] == '\n' ? 1 : 0;
    return count;
}

SourceScan scan_source(std::string_view source, ast::ArenaVector<std::size_t>& starts) {
    SourceScan scan;
    std::size_t line = 0;
    starts.push_back(0);
    std::size_t pos = 0;
    while (pos < source.size()) {
        std::uint32_t mask = marked_bytes(source, pos);
        std::size_t next = pos + block_size;
        while (mask != 0) {
            const auto offset = static_cast<unsigned>(std::countr_zero(mask));
            mask &= mask - 1;
            const std::size_t at = pos + offset;
            const auto byte = static_cast<unsigned char>(source[at]);
            if (byte == '\n') {
                starts.push_back(at + 1);
                ++line;
            } else if (byte < 0x80) {
                note_line(scan.first_control_line, line);
            } else if (const std::size_t length = text::valid_multibyte_length(source, at); length == 0) {
                note_line(scan.first_invalid_line, line);  // the bytes after it are looked at on their own
            } else if (offset + length > block_size) {
                next = at + length;  // the sequence runs into the next block
                break;
            } else {
                mask &= ~(((1U << (length - 1)) - 1) << (offset + 1));  // its continuation bytes
            }
        }
        pos = next;
    }
    return scan;
}

}  // namespace vellumo::parser
