/*
 * Rewrites position numbers in a sidecar's text to new values. The sidecar is outlined, and each
 * PinMove looks up its entry in the reclassify or injections list and the position under its key.
 * A move whose entry is out of range, whose key is missing, whose current value differs from
 * `from`, or whose digits have no recorded span goes to `skipped` and is not applied. Each new
 * number keeps the way the old one was written, and all of them are applied from the end of the
 * text backward.
 */
#include <algorithm>

#include "pins.hpp"

namespace vellumo::check::pins {
namespace {

bool has_upper_digit(std::string_view digits) {
    return std::any_of(digits.begin(), digits.end(), [](char c) { return c >= 'A' && c <= 'F'; });
}

// `value` spelled as `written` spells its number: the same sign, base prefix
// and letter case.
std::string respelled(std::string_view written, std::uint64_t value) {
    std::string out;
    // A leading plus sign is kept.
    if (written.starts_with('+')) {
        out += '+';
        written.remove_prefix(1);
    }
    unsigned radix = 10;
    // A prefix counts only with digits after it: "0x1F" and value 42 give "0x2a", "0b11" and value
    // 5 give "0b101".
    if (written.size() > 2 && written[0] == '0' && (written[1] == 'x' || written[1] == 'o' || written[1] == 'b')) {
        radix = written[1] == 'x' ? 16 : written[1] == 'o' ? 8 : 2;
        out += written.substr(0, 2);
    }
    // Upper-case digits only when the old number used any of A to F: "0x1F" and 42 give "0x2A".
    const char* digit_set = has_upper_digit(written) ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string digits;
    // The do-while writes "0" for a value of zero.
    do {
        digits += digit_set[value % radix];
        value /= radix;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return out + digits;
}

struct Replacement {
    inject::ByteSpan span;
    std::string text;
};

}  // namespace

Result<FixedSidecar> fix_positions(std::string_view sidecar_text, const std::vector<PinMove>& moves) {
    auto outline = inject::outline_sidecar(sidecar_text);
    if (!outline) return forward_error(std::move(outline));
    FixedSidecar fixed;
    std::vector<Replacement> replacements;
    for (const PinMove& move : moves) {
        const auto& entries = move.list == "reclassify" ? outline->reclassify : outline->injections;
        const inject::OutlinedPosition* position =
            move.entry < entries.size() ? entries[move.entry].position(move.key) : nullptr;
        // Counting only matches the sidecar when the value there is still `from`.
        if (!position || position->value != move.from || !position->digits) {
            fixed.skipped.push_back(move);
            continue;
        }
        const inject::ByteSpan span = *position->digits;
        const std::string_view written = sidecar_text.substr(span.begin, span.end - span.begin);
        replacements.push_back({span, respelled(written, move.to)});
    }
    // Each number once, from the end, so that earlier offsets stay right.
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement& a, const Replacement& b) { return a.span.begin > b.span.begin; });
    // After sorting, equal spans are adjacent; only one replacement per span survives.
    replacements.erase(std::unique(replacements.begin(), replacements.end(),
                                   [](const Replacement& a, const Replacement& b) { return a.span == b.span; }),
                       replacements.end());
    // Replacing from the highest offset down means a new number of a different length never shifts
    // the spans still to be replaced.
    fixed.text = std::string(sidecar_text);
    for (const auto& replacement : replacements)
        fixed.text.replace(replacement.span.begin, replacement.span.end - replacement.span.begin, replacement.text);
    return fixed;
}

}  // namespace vellumo::check::pins
