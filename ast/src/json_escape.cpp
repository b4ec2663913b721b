#include "json_escape.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vellumo::ast::json {

namespace {

// What a JSON string holds for each byte: the byte itself (length 0 here) or
// its escape. Control characters, '"' and '\\' are escaped; the usual control
// characters by their short forms.
struct Escape {
    std::array<char, max_escaped_size> text{};
    std::uint8_t length = 0;
};

constexpr std::array<Escape, 256> escapes = [] {
    constexpr char hex[] = "0123456789abcdef";
    std::array<Escape, 256> table{};
    for (unsigned c = 0; c < 0x20; ++c) table[c] = {{'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]}, 6};
    const auto short_form = [&table](unsigned char c, char letter) { table[c] = {{'\\', letter}, 2}; };
    short_form('"', '"');
    short_form('\\', '\\');
    short_form('\b', 'b');
    short_form('\t', 't');
    short_form('\n', 'n');
    short_form('\f', 'f');
    short_form('\r', 'r');
    return table;
}();

// Writes one byte of text: itself, or its escape (all six bytes stored, as
// many counted as the escape has).
char* put_byte(char* out, char c) {
    const Escape& escape = escapes[static_cast<unsigned char>(c)];
    if (escape.length == 0) {
        *out = c;
        return out + 1;
    }
    std::memcpy(out, escape.text.data(), max_escaped_size);
    return out + escape.length;
}

char* put_bytes(char* out, const char* in, const char* end) {
    for (; in != end; ++in) out = put_byte(out, *in);
    return out;
}

// For a word of text bytes: a nonzero value when one of them needs escaping
// (below 0x20, '"' or '\\'), by the classic "has zero byte" and "has byte less
// than" tricks. The lowest flagged byte's high bit is always exact: a false
// flag needs a borrow from a truly flagged byte below it.
template <typename Word>
constexpr Word word_escape_bits(Word word) {
    constexpr Word ones = static_cast<Word>(~Word{0}) / 0xFF;
    constexpr Word highs = ones * 0x80;
    const auto has_zero_byte = [](Word w) { return static_cast<Word>(w - ones) & static_cast<Word>(~w) & highs; };
    const Word below_space = static_cast<Word>(word - ones * 0x20) & static_cast<Word>(~word) & highs;
    return below_space | has_zero_byte(word ^ (ones * '"')) | has_zero_byte(word ^ (ones * '\\'));
}

template <typename Word>
Word load_word(const char* in) {
    Word word;
    std::memcpy(&word, in, sizeof word);
    return word;
}

// Text of fewer bytes than a block (below): read as two words that overlap,
// written the same way when neither needs an escape, byte by byte otherwise.
template <typename Word>
bool copy_plain_words(char* out, const char* in, std::size_t size) {
    const Word head = load_word<Word>(in);
    const Word tail = load_word<Word>(in + size - sizeof(Word));
    if ((word_escape_bits(head) | word_escape_bits(tail)) != 0) return false;
    std::memcpy(out, &head, sizeof head);
    std::memcpy(out + size - sizeof(Word), &tail, sizeof tail);
    return true;
}

// The block that plain runs are copied and searched in: sixteen bytes with
// SSE2 where the compiler targets it, a 64-bit word elsewhere. escape_bits has
// a bit for every byte that needs escaping, the first one exact, at the bit
// index (byte index * bits_per_byte).
#ifdef __SSE2__
using Block = __m128i;
constexpr std::size_t block_size = 16;
constexpr unsigned bits_per_byte = 1;

Block load_block(const char* in) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)); }
void store_block(char* out, Block block) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block); }
std::uint64_t escape_bits(Block bytes) {
    const __m128i below_space_max = _mm_set1_epi8(0x1f);
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, below_space_max), below_space_max);
    const __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
    const __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, _mm_or_si128(quote, backslash))));
}
#else
static_assert(std::endian::native == std::endian::little, "the first flagged byte is the lowest one");
using Block = std::uint64_t;
constexpr std::size_t block_size = 8;
constexpr unsigned bits_per_byte = 8;

Block load_block(const char* in) { return load_word<Block>(in); }
void store_block(char* out, Block block) { std::memcpy(out, &block, sizeof block); }
std::uint64_t escape_bits(Block bytes) { return word_escape_bits(bytes); }
#endif

std::size_t first_flagged(std::uint64_t bits) {
    return static_cast<std::size_t>(std::countr_zero(bits)) / bits_per_byte;
}

char* write_short(char* out, const char* in, std::size_t size) {
    if constexpr (block_size > 8) {
        if (size >= 8 && copy_plain_words<std::uint64_t>(out, in, size)) return out + size;
    }
    if (size >= 4 && size < 8 && copy_plain_words<std::uint32_t>(out, in, size)) return out + size;
    return put_bytes(out, in, in + size);
}

// A block at a time: every block is stored as it is, and the output moves on
// past its plain bytes only, so an escape overwrites the rest. The last
// partial block is read as the text's final block, stored back over the copies
// of the bytes it shares with the one before, when those were plain copies.
char* write_long(char* out, const char* in, std::size_t size) {
    const char* const end = in + size;
    const char* const final_block = end - block_size;
    const char* copied_from = in;  // the bytes from here on were written as they are
    while (in <= final_block) {
        const Block block = load_block(in);
        store_block(out, block);
        const std::uint64_t bits = escape_bits(block);
        if (bits == 0) {
            in += block_size;
            out += block_size;
            continue;
        }
        const std::size_t plain = first_flagged(bits);
        out = put_byte(out + plain, in[plain]);
        in += plain + 1;
        copied_from = in;
    }
    if (in == end) return out;
    if (copied_from <= final_block) {
        const auto shared = static_cast<std::size_t>(in - final_block);
        const Block block = load_block(final_block);
        store_block(out - shared, block);
        const std::uint64_t bits = escape_bits(block) >> (shared * bits_per_byte);
        if (bits == 0) return out + (end - in);
        const std::size_t plain = first_flagged(bits);
        out = put_byte(out + plain, in[plain]);
        in += plain + 1;
    }
    return put_bytes(out, in, end);
}

}  // namespace

char* write_escaped(char* out, std::string_view text) {
    if (text.size() < block_size) return write_short(out, text.data(), text.size());
    return write_long(out, text.data(), text.size());
}

}  // namespace vellumo::ast::json
