/*
 * Validates, decodes and encodes UTF-8, trims Unicode white space and does ASCII-only case work.
 * is_valid_utf8 uses skip_ascii to jump over ASCII runs and hands each byte of 0x80 or above to
 * valid_multibyte_length. decode_utf8 expects valid input but stays within bounds on bad input.
 * Trimming tests ASCII bytes directly and decodes the others, from the front with decode_utf8 and
 * from the back through whitespace_before. No state is kept between calls, and every trimmed
 * result is a view into the caller's text.
 */
#include "vellumo/internal/text.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vellumo::text {

std::size_t skip_ascii(std::string_view bytes, std::size_t pos) {
    const std::size_t n = bytes.size();
#ifdef __SSE2__
    // Sixteen bytes at a time: the sign bits are exactly the bytes of 0x80 and above.
    for (; pos + 16 <= n; pos += 16) {
        // The load is unaligned, so pos needs no alignment. movemask puts each byte's top bit into
        // one bit of high, and countr_zero finds the first: with bytes 0 to 2 ASCII and byte 3 at
        // 0xC3, high ends in binary 1000 and the result is pos + 3.
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + pos));
        if (const int high = _mm_movemask_epi8(block); high != 0)
            return pos + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(high)));
    }
#endif
    // Handles the rest eight bytes at a time, or all of it without SSE2. The mask only shows that
    // some byte is high, so the loop stops and the byte loop below finds which one.
    for (; pos + 8 <= n; pos += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + pos, 8);
        if ((word & 0x8080808080808080ULL) != 0) break;
    }
    while (pos < n && static_cast<unsigned char>(bytes[pos]) < 0x80) ++pos;
    return pos;
}

// Precondition: pos < bytes.size(). The second byte's range lo to hi is narrowed per lead to
// refuse overlongs (E0 below A0, F0 below 90), surrogates (ED above 9F) and values above U+10FFFF
// (F4 above 8F); leads 0x80 to 0xC1 and 0xF5 up give 0. E2 80 A8 gives 3.
std::size_t valid_multibyte_length(std::string_view bytes, std::size_t pos) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char c = s[pos];
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c == 0xE0)
        len = 3, lo = 0xA0;
    else if (c == 0xED)
        len = 3, hi = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF)
        len = 3;
    else if (c == 0xF0)
        len = 4, lo = 0x90;
    else if (c == 0xF4)
        len = 4, hi = 0x8F;
    else if (c >= 0xF1 && c <= 0xF3)
        len = 4;
    else
        return 0;
    // This runs before any continuation byte is read, so a sequence cut off at the end gives 0.
    if (pos + len > bytes.size()) return 0;
    if (s[pos + 1] < lo || s[pos + 1] > hi) return 0;
    for (std::size_t k = 2; k < len; ++k)
        if ((s[pos + k] & 0xC0) != 0x80) return 0;
    return len;
}

bool is_valid_utf8(std::string_view bytes) {
    // Empty or all-ASCII input never enters the loop and counts as valid.
    for (std::size_t pos = skip_ascii(bytes, 0); pos < bytes.size(); pos = skip_ascii(bytes, pos)) {
        const std::size_t length = valid_multibyte_length(bytes, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

char32_t decode_utf8(std::string_view text, std::size_t& pos) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    // Malformed input never reads or advances past the end, and a missing
    // continuation byte ends the sequence early (decoding U+FFFD). A stray
    // continuation byte is read as the lead of a two-byte sequence.
    const std::size_t len = std::max<std::size_t>(utf8_sequence_length(c), 2);
    // 0x7F >> len keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For C3 A9 this gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t cp = c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        // pos moves only past the bytes already read, so the next call starts at the byte that
        // broke the sequence.
        if (pos + k >= text.size() || (static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80) {
            pos += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + k]) & 0x3F);
    }
    pos += len;
    return cp;
}

// The range picks the length, and the lead takes the high bits: U+2028 gives 0xE0 | 2, 0x80 | 0
// and 0x80 | 0x28, the bytes E2 80 A8.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::size_t count_code_points(std::string_view text) {
    std::size_t count = 0;
    // Counts every byte that is not 10xxxxxx, so C3 A9 21 counts 2.
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

bool is_unicode_whitespace(char32_t cp) {
    if (cp <= 0x20) return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D);
    if (cp < 0x85) return false;
    return cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
           cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

namespace {

// Length in bytes of the white-space character ending at `end`, or 0.
std::size_t whitespace_before(std::string_view text, std::size_t end) {
    // Precondition: end > 0. Walks back over at most three continuation bytes to a lead, and the
    // pos == end test refuses a sequence that does not end exactly at end. For 'x' C2 A0 with end
    // 3, start stops at 1, U+00A0 decodes with pos 3, and the width is 2.
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    std::size_t pos = start;
    const char32_t cp = decode_utf8(text, pos);
    return pos == end && is_unicode_whitespace(cp) ? end - start : 0;
}

}  // namespace

std::string_view trim_start(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {  // most text: no decoding needed
            if (!is_unicode_whitespace(byte)) break;
            ++pos;
            continue;
        }
        std::size_t next = pos;
        if (!is_unicode_whitespace(decode_utf8(text, next))) break;
        pos = next;
    }
    return text.substr(pos);
}

std::string_view trim_end(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        const auto byte = static_cast<unsigned char>(text[end - 1]);
        if (byte < 0x80) {  // most text: no decoding needed
            if (!is_unicode_whitespace(byte)) break;
            --end;
            continue;
        }
        const std::size_t width = whitespace_before(text, end);
        if (width == 0) break;
        end -= width;
    }
    return text.substr(0, end);
}

// Both trims return views into text, so the result lives only as long as the caller's buffer.
std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

std::string_view without_trailing_dots(std::string_view text) {
    while (text.ends_with('.')) text.remove_suffix(1);
    return text;
}

}  // namespace vellumo::text
