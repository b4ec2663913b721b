/*
 * Resolves YAML plain scalars to typed tree nodes under the core schema, and decides when a tagged
 * scalar is resolved that way. resolve_plain_scalar tries the null words, then the boolean words,
 * then resolve_integer, then resolve_float, and finally falls back to a string node that views the
 * input. Because integers are tried first, "10" becomes an integer and "1.0" a float. Integers
 * wider than 64 bits, and negatives below the int64 range, become floats. resolves_as_plain
 * answers from the tag when the tag settles the question, and otherwise scans the source after the
 * node's anchor and tag.
 */
#include "scalar_resolution.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace vellumo::inject::yaml {
namespace {

TreeNode string_node(std::string_view text) {
    TreeNode node;
    node.kind = Kind::string;
    node.text = text;  // a view of the scalar being read, copied into the tree when added
    return node;
}

TreeNode floating_node(double value) {
    TreeNode node;
    node.kind = Kind::floating;
    node.floating = value;
    return node;
}

// Picks the narrowest integer kind for a sign and a magnitude.
TreeNode integer_node(bool negative, std::uint64_t magnitude) {
    TreeNode node;
    constexpr std::uint64_t most_negative_magnitude = std::uint64_t{1} << 63;
    // Zero is stored unsigned even when written "-0", so "-0" and "0" resolve alike.
    if (!negative || magnitude == 0) {
        node.kind = Kind::unsigned_integer;
        node.unsigned_integer = magnitude;
    } else if (magnitude <= most_negative_magnitude) {
        node.kind = Kind::negative_integer;
        // A magnitude of 2^63 is spelled as min() because negating it as an int64 would overflow;
        // smaller magnitudes negate directly.
        node.negative_integer = magnitude == most_negative_magnitude ? std::numeric_limits<std::int64_t>::min()
                                                                     : -static_cast<std::int64_t>(magnitude);
    } else {
        // Magnitudes past 2^63, such as -9223372036854775809, do not fit int64 and become a
        // negative double.
        return floating_node(-static_cast<double>(magnitude));
    }
    return node;
}

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> candidates) {
    for (auto candidate : candidates)
        if (text == candidate) return true;
    return false;
}

// Any non-digit gives 99, so the caller's `digit >= radix` test rejects it for every radix up to
// 16.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// An integer in `digits` (base `radix`, no sign, at least one digit), or
// nothing. Values beyond 64 bits are returned as floats.
std::optional<TreeNode> parse_integer(bool negative, std::string_view digits, int radix) {
    // An empty digit run, as in "0x" or a bare "+", is not an integer, so such text moves on to
    // the float and string checks.
    if (digits.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    // This double is accumulated alongside the exact value and supplies the result once 64 bits
    // overflow.
    double approximate = 0.0;
    bool overflow = false;
    for (char c : digits) {
        const int digit = digit_value(c);
        if (digit >= radix) return std::nullopt;
        approximate = approximate * radix + digit;
        // Tests magnitude * radix + digit <= max before computing it. For "18446744073709551616"
        // (2^64), the last step sees 1844674407370955161 > (max - 6) / 10 = 1844674407370955160,
        // so overflow is set. After that the magnitude stops changing, but every later character
        // is still checked as a digit.
        if (magnitude >
            (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(digit)) / static_cast<unsigned>(radix))
            overflow = true;
        else
            magnitude = magnitude * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
    }
    if (overflow) return floating_node(negative ? -approximate : approximate);
    return integer_node(negative, magnitude);
}

std::optional<TreeNode> resolve_integer(std::string_view text) {
    bool negative = false;
    // At most one sign is taken. "--1" leaves "-1", whose '-' is not a digit, so it fails here and
    // later ends up a string.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Prefixes are lowercase only and come after the sign, so "-0x10" is -16. "0X10" fails as an
    // integer and as a float and becomes a string. A decimal with leading zeros, such as "010", is
    // 10.
    if (text.starts_with("0x")) return parse_integer(negative, text.substr(2), 16);
    if (text.starts_with("0o")) return parse_integer(negative, text.substr(2), 8);
    if (text.starts_with("0b")) return parse_integer(negative, text.substr(2), 2);
    return parse_integer(negative, text, 10);
}

std::size_t count_digits(std::string_view text, std::size_t pos) {
    std::size_t count = 0;
    while (pos + count < text.size() && text[pos + count] >= '0' && text[pos + count] <= '9') ++count;
    return count;
}

// The core schema's float form: [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?
bool matches_float_form(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t whole = count_digits(text, pos);
    pos += whole;
    std::size_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        fraction = count_digits(text, pos + 1);
        pos += 1 + fraction;
    }
    // With no digits on either side of the point, as in "." or "+.", the text is not a float; "1."
    // and ".5" pass.
    if (whole == 0 && fraction == 0) return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        const std::size_t exponent = count_digits(text, pos);
        // An 'e' must be followed by digits, so "1e" and "1e+" are rejected.
        if (exponent == 0) return false;
        pos += exponent;
    }
    // Anything left over, as in "1.5x", rejects the whole text.
    return pos == text.size();
}

// For an unsigned decimal in float form that is out of the double range:
// whether it overflowed (rather than underflowed).
bool is_above_one(std::string_view text) {
    const std::size_t exponent_mark = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, exponent_mark);
    long long exponent = 0;
    if (exponent_mark != std::string_view::npos) {
        std::string_view digits = text.substr(exponent_mark + 1);
        // matches_float_form has already required digits after the 'e', so front() exists here.
        const bool negative = digits.front() == '-';
        if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
        // The exponent is clamped at 10^9 so that a very long exponent cannot overflow long long;
        // a clamped value lies far outside the double range either way.
        for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first_significant = mantissa.find_first_of("123456789");
    // A mantissa with no nonzero digit is treated as an underflow.
    if (first_significant == std::string_view::npos) return false;
    // `order` is the decimal place of the first nonzero digit: "123.4" has point 3 and first 0,
    // giving order 2, while "0.005" has point 1 and first 4, giving order -3. The value is at
    // least 10^(order + exponent), so a positive sum means the range error was an overflow.
    const long long order = first_significant < point ? static_cast<long long>(point - first_significant) - 1
                                                      : -static_cast<long long>(first_significant - point);
    return order + exponent > 0;
}

std::optional<TreeNode> resolve_float(std::string_view text) {
    // The special spellings are checked before the numeric form, which would reject them.
    if (is_one_of(text, {".inf", ".Inf", ".INF", "+.inf", "+.Inf", "+.INF"}))
        return floating_node(std::numeric_limits<double>::infinity());
    if (is_one_of(text, {"-.inf", "-.Inf", "-.INF"})) return floating_node(-std::numeric_limits<double>::infinity());
    if (is_one_of(text, {".nan", ".NaN", ".NAN"})) return floating_node(std::numeric_limits<double>::quiet_NaN());
    if (!matches_float_form(text)) return std::nullopt;

    // from_chars does not accept a leading '+', so both signs are stripped and the sign is applied
    // at the end. This also signs infinities and zeros, so "-1e-999" gives -0.0.
    const bool negative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The out-of-range result is decided here: "1e999" becomes infinity and "1e-999" becomes zero.
    if (error == std::errc::result_out_of_range) {
        value = is_above_one(text) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return floating_node(negative ? -value : value);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Characters that end a tag or anchor token: white space and the flow indicators.
bool ends_tag(char c) { return is_space(c) || c == ',' || c == '[' || c == ']' || c == '{' || c == '}'; }

}  // namespace

TreeNode resolve_plain_scalar(std::string_view text) {
    // The empty string is null, which also keeps empty text from reaching text.front() below.
    if (is_one_of(text, {"", "~", "null", "Null", "NULL"})) return TreeNode{};
    if (is_one_of(text, {"true", "True", "TRUE", "false", "False", "FALSE"})) {
        TreeNode node;
        node.kind = Kind::boolean;
        // Of the six spellings, only the true ones start with 't' or 'T'.
        node.boolean = text.front() == 't' || text.front() == 'T';
        return node;
    }
    // "1e3" and ".5" fail as integers because 'e' and '.' are not decimal digits, so they resolve
    // as floats.
    if (auto integer = resolve_integer(text)) return *integer;
    if (auto floating = resolve_float(text)) return *floating;
    return string_node(text);
}

bool resolves_as_plain(std::string_view tag, std::string_view source, std::size_t offset) {
    // "?" is how the reader reports an untagged plain scalar.
    if (tag == "?") return true;
    // A non-specific "!" (quoted or block) and the str tag always keep the scalar a string.
    if (tag == "!" || tag == "tag:yaml.org,2002:str") return false;
    // The core null, bool, int and float tags force resolution even of quoted text, so !!int "12"
    // resolves to 12.
    if (is_one_of(tag, {"tag:yaml.org,2002:null", "tag:yaml.org,2002:bool", "tag:yaml.org,2002:int",
                        "tag:yaml.org,2002:float"}))
        return true;

    // Any other tag is looked through: skip the node's properties (anchor and
    // tag, in either order, with white space and comments between them) and
    // look at how the scalar itself starts.
    std::size_t pos = offset;
    // With no anchor or tag at `offset` there is nothing to look through, and the scalar counts as
    // plain.
    if (pos >= source.size() || (source[pos] != '!' && source[pos] != '&')) return true;
    // Steps past white space, comments up to the end of the line, verbatim tags "!<...>" up to
    // their '>', and other tags or anchors up to white space or a flow indicator. The first other
    // character decides.
    while (pos < source.size()) {
        const char c = source[pos];
        if (is_space(c)) {
            ++pos;
        } else if (c == '#') {
            while (pos < source.size() && source[pos] != '\n') ++pos;
        } else if (c == '!' && pos + 1 < source.size() && source[pos + 1] == '<') {
            const std::size_t close = source.find('>', pos);
            pos = close == std::string_view::npos ? source.size() : close + 1;
        } else if (c == '!' || c == '&') {
            while (pos < source.size() && !ends_tag(source[pos])) ++pos;
        } else {
            // A quote or a block indicator means the scalar was not written plain: "!x 'a'" gives
            // false, while "!x a" gives true.
            return c != '\'' && c != '"' && c != '|' && c != '>';
        }
    }
    // Running off the end of the source after the properties counts as plain.
    return true;
}

}  // namespace vellumo::inject::yaml
