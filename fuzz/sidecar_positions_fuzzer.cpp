// Rewriting the position numbers of a SIDECAR (`check --fix`) on SIDECARs
// generated from the fuzz bytes in many YAML styles: block and flow mappings,
// keys in any order, numbers plain, signed, hexadecimal, octal, tagged and
// quoted or anchored, comments and block scalars around them, LF or CR LF
// line ends, with or without a byte order mark. The rewritten
// text must differ from the original only in the numbers' own bytes, must
// read back (through the outline and through the injector's reader) to the
// intended positions, and must keep everything else the outline sees.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pins.hpp"
#include "read_sidecar.hpp"
#include "support/byte_reader.hpp"
#include "support/check.hpp"
#include "vellumo/sidecar_outline.hpp"

namespace {

using vellumo::fuzz::ByteReader;
using vellumo::fuzz::require;
namespace inject = vellumo::inject;
namespace pins = vellumo::check::pins;

// Keys that carry one position. generate picks one with below(5), so each of the five can occur.
constexpr std::string_view single_keys[] = {"after_block", "after_paragraph", "before_paragraph", "after_list",
                                            "after_note"};
// Start and end key pairs, picked with below(4). Reclassify entries always use a pair; injection
// entries use one only when a flag says so.
constexpr std::string_view range_keys[][2] = {{"start_block", "end_block"},
                                              {"from_block", "to_block"},
                                              {"start_node", "end_node"},
                                              {"from_node", "to_node"}};

// One key and its number. It holds what generate writes and, in intended, what the outline read
// plus any move.
struct Position {
    std::string key;
    std::uint64_t value = 0;
};

// A number in one of the spellings that read as an unsigned integer.
std::string spelled(ByteReader& bytes, std::uint64_t value, std::size_t anchor) {
    // Builds the digits by prepending the lowest one each round. The do-while makes 0 give "0";
    // for example, 10 in radix 8 gives "12".
    const auto in_base = [](std::uint64_t n, unsigned radix, const char* digits) {
        std::string out;
        do {
            out.insert(out.begin(), digits[n % radix]);
            n /= radix;
        } while (n != 0);
        return out;
    };
    const std::string decimal = std::to_string(value);
    // below(8) gives 0 to 7, and 0 takes the default, plain decimal. All eight spellings read as
    // the same unsigned value; for example, 255 under case 3 is "+0o377".
    switch (bytes.below(8)) {
        case 1: return "0x" + in_base(value, 16, "0123456789abcdef");
        case 2: return "0x" + in_base(value, 16, "0123456789ABCDEF");
        case 3: return "+0o" + in_base(value, 8, "01234567");
        case 4: return "!!int \"" + decimal + "\"";
        case 5: return "!!int '" + decimal + "'";
        // The anchor number comes from a counter shared by the whole text, so anchors are named
        // &n0, &n1 and so on, and no two share a name.
        case 6: return "&n" + std::to_string(anchor) + " " + decimal;
        case 7: return "+" + decimal;
        default: return decimal;
    }
}

// below(4) chooses case 1 or 2; for 0 and 3 there is no comment. The text after "#" holds a
// number, braces and quotes; it must come through unchanged, since only the numbers' spans may
// differ.
std::string comment(ByteReader& bytes) {
    switch (bytes.below(4)) {
        case 1: return "  # after: 7 { } ' \"";
        case 2: return " #";
        default: return "";
    }
}

// The entry as YAML at the given indentation of its list item, in block or
// flow style, with its keys in an order the bytes choose.
std::string entry_text(ByteReader& bytes, std::string_view type, const std::vector<Position>& positions,
                       std::size_t& anchors) {
    // The section is a quoted string from '1' to '3', so it is never taken as a position number.
    std::vector<std::string> target{"section: '" + std::to_string(1 + bytes.below(3)) + "'"};
    for (const auto& position : positions)
        target.push_back(position.key + ": " + spelled(bytes, position.value, anchors++));
    // Every entry has at least one position, so the swap moves a position key to the front and the
    // section to the end.
    if (bytes.flag()) std::swap(target.front(), target.back());
    // Flow style puts the entry on one line. Its title holds a comma, braces and a colon inside
    // double quotes.
    if (bytes.flag()) {  // all flow
        std::string flow = "{type: " + std::string(type) + ", target: {";
        for (std::size_t i = 0; i < target.size(); ++i) flow += (i ? ", " : "") + target[i];
        return "  - " + flow + "}, title: \"x, {y}: 3\"}" + comment(bytes) + "\n";
    }
    std::string out = "  - type: " + std::string(type) + comment(bytes) + "\n";
    // A block scalar whose lines look like a position key and a comment. They are string content,
    // so the read-back and the only-numbers check would catch a rewrite of that 5.
    if (bytes.flag()) out += "    code: |\n      after_block: 5\n      # not a comment\n";
    out += "    target:" + comment(bytes) + "\n";
    for (const auto& line : target) out += "      " + line + comment(bytes) + "\n";
    // A single-quoted title with a doubled quote and a "#" that is text, not a comment.
    if (bytes.flag()) out += "    title: 'it''s # no comment'\n";
    return out;
}

// The SIDECAR text together with the moves that fix_positions is asked to apply to it.
struct Generated {
    std::string text;
    std::vector<pins::PinMove> moves;
};

Generated generate(ByteReader& bytes) {
    // The text opens with a comment line, so the first key never sits at byte 0.
    Generated generated{"# generated\n", {}};
    std::size_t anchors = 0;
    // The lists are written in this order, each with 0 to 4 entries; an empty list is written as
    // "[]".
    for (const std::string_view list : {"reclassify", "injections"}) {
        const std::size_t count = bytes.below(5);
        generated.text += std::string(list) + ":" + (count == 0 ? " []" : "") + "\n";
        for (std::size_t entry = 0; entry < count; ++entry) {
            std::vector<Position> positions;
            if (list == "reclassify" || bytes.flag()) {
                const auto& pair = range_keys[bytes.below(4)];
                // Positions come straight from byte(), so each lies in 0 to 255.
                positions = {{std::string(pair[0]), bytes.byte()}, {std::string(pair[1]), bytes.byte()}};
            } else {
                positions = {{std::string(single_keys[bytes.below(5)]), bytes.byte()}};
            }
            // Reclassify entries get type note, and injection entries get type tip.
            generated.text += entry_text(bytes, list == "reclassify" ? "note" : "tip", positions, anchors);
            // Each position gets a move only when a flag is set. The move names the list, the
            // entry's index in that list, the key and the current value. Its target is a byte
            // times 1 to 300; for example, 200 times 5 gives 1000. A target can be 0 or equal to
            // the current value.
            for (const auto& position : positions)
                if (bytes.flag())
                    generated.moves.push_back({std::string(list), entry, position.key, position.value,
                                               bytes.byte() * std::uint64_t{1 + bytes.below(300)}});
        }
    }
    // The conversion runs on the finished text, so lines inside block scalars get CR LF too.
    if (bytes.flag()) {  // Windows line ends
        std::string crlf;
        for (const char c : generated.text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        generated.text = std::move(crlf);
    }
    // The mark is added after the line-end conversion, so it stays three bytes at the very start.
    if (bytes.flag()) generated.text.insert(0, "\xEF\xBB\xBF");  // a byte order mark
    return generated;
}

// The positions that the moves intend, entry by entry.
std::vector<std::vector<Position>> intended(const std::vector<inject::OutlinedEntry>& entries,
                                            const std::vector<pins::PinMove>& moves) {
    // One list of positions for each outlined entry, in the outline's order, so index i matches
    // entry i.
    std::vector<std::vector<Position>> wanted;
    for (const auto& entry : entries) {
        std::vector<Position> positions;
        for (const auto& position : entry.positions) {
            std::uint64_t value = position.value;
            for (const auto& move : moves)
                if (move.list == entry.list && move.entry == entry.index && move.key == position.key) value = move.to;
            positions.push_back({position.key, value});
        }
        wanted.push_back(std::move(positions));
    }
    return wanted;
}

// The text between the numbers: the same in both texts.
void check_only_numbers_differ(std::string_view before, const inject::SidecarOutline& old_outline,
                               std::string_view after, const inject::SidecarOutline& new_outline) {
    // Gathers every position's digit span from both lists and sorts them by start, so the gaps
    // between numbers line up in text order.
    const auto spans = [](const inject::SidecarOutline& outline) {
        std::vector<inject::ByteSpan> all;
        for (const auto* entries : {&outline.reclassify, &outline.injections})
            for (const auto& entry : *entries)
                for (const auto& position : entry.positions) all.push_back(*position.digits);
        std::sort(all.begin(), all.end(), [](auto a, auto b) { return a.begin < b.begin; });
        return all;
    };
    const auto old_spans = spans(old_outline);
    const auto new_spans = spans(new_outline);
    // The counts must match so that the i-th span of each text pairs up.
    require(old_spans.size() == new_spans.size(), "the rewrite keeps every number");
    std::size_t old_at = 0;
    std::size_t new_at = 0;
    // The loop runs one step past the last span, so the text after the last number is compared up
    // to the end. For example, "a: 7\n" and "a: 1000\n" compare "a: " with "a: ", then "\n" with
    // "\n".
    for (std::size_t i = 0; i <= old_spans.size(); ++i) {
        const std::size_t old_end = i < old_spans.size() ? old_spans[i].begin : before.size();
        const std::size_t new_end = i < new_spans.size() ? new_spans[i].begin : after.size();
        require(before.substr(old_at, old_end - old_at) == after.substr(new_at, new_end - new_at),
                "only the numbers' bytes change");
        if (i < old_spans.size()) {
            old_at = old_spans[i].end;
            new_at = new_spans[i].end;
        }
    }
}

// The injector's reader agrees with the outline on every position.
void check_reader_agrees(std::string_view text, const inject::SidecarOutline& outline) {
    // check_reader_agrees runs after the outline checks, so it tests the injector's reader on text
    // whose positions are already known to be right.
    const auto read = inject::read_sidecar(text);
    require(read.has_value(), "the rewritten SIDECAR reads");
    const auto agree = [](const std::vector<inject::InjectionSpec>& specs,
                          const std::vector<inject::OutlinedEntry>& entries) {
        require(specs.size() == entries.size(), "the reader and the outline see the same entries");
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const auto& target = specs[i].target;
            require(entries[i].section == target.section, "the same section");
            for (const auto& position : entries[i].positions) {
                // A key outside these thirteen leaves read_value empty, and an empty optional
                // never equals a number, so the check fails for any key the reader does not map.
                std::optional<std::uint64_t> read_value;
                if (position.key == "after_block") read_value = target.after_block;
                if (position.key == "after_paragraph") read_value = target.after_paragraph;
                if (position.key == "before_paragraph") read_value = target.before_paragraph;
                if (position.key == "after_list") read_value = target.after_list;
                if (position.key == "after_note") read_value = target.after_note;
                if (position.key == "start_block") read_value = target.start_block;
                if (position.key == "end_block") read_value = target.end_block;
                if (position.key == "from_block") read_value = target.from_block;
                if (position.key == "to_block") read_value = target.to_block;
                if (position.key == "start_node") read_value = target.start_node;
                if (position.key == "end_node") read_value = target.end_node;
                if (position.key == "from_node") read_value = target.from_node;
                if (position.key == "to_node") read_value = target.to_node;
                require(read_value == position.value, "the reader reads the outline's position");
            }
        }
    };
    // The reader's specs and the outline's entries are matched by index within each list.
    agree(read->reclassify, outline.reclassify);
    agree(read->injections, outline.injections);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // generate reads the bytes from the front; past the end they read as zero, so an empty input
    // still yields a SIDECAR.
    ByteReader bytes({data, size});
    const Generated generated = generate(bytes);
    const auto before = inject::outline_sidecar(generated.text);
    require(before.has_value(), "the generated SIDECAR reads");

    const auto fixed = pins::fix_positions(generated.text, generated.moves);
    require(fixed.has_value(), "a readable SIDECAR is rewritten");
    // An empty skipped list means every requested move was applied; no number was left out as not
    // rewritable.
    require(fixed->skipped.empty(), "every generated number is rewritable");
    const auto after = inject::outline_sidecar(fixed->text);
    require(after.has_value(), "the rewritten SIDECAR reads");

    // The reclassify and injection lists are checked the same way, through pointers into both
    // outlines.
    for (const auto& [old_entries, new_entries] :
         {std::pair{&before->reclassify, &after->reclassify}, std::pair{&before->injections, &after->injections}}) {
        // The intended values are built from the old outline and the moves, then compared with
        // what the new outline reads.
        const auto wanted = intended(*old_entries, generated.moves);
        require(old_entries->size() == new_entries->size(), "the entries stay");
        for (std::size_t i = 0; i < new_entries->size(); ++i) {
            const auto& entry = (*new_entries)[i];
            require(entry.type == (*old_entries)[i].type && entry.section == (*old_entries)[i].section,
                    "the entries' other values stay");
            require(entry.positions.size() == wanted[i].size(), "the positions stay");
            for (std::size_t k = 0; k < wanted[i].size(); ++k)
                require(entry.positions[k].key == wanted[i][k].key && entry.positions[k].value == wanted[i][k].value,
                        "each position reads back as intended");
        }
    }
    // After the values match, this checks that nothing but the digit spans changed, comments,
    // quotes, anchors and line ends included.
    check_only_numbers_differ(generated.text, *before, fixed->text, *after);
    check_reader_agrees(fixed->text, *after);
    return 0;
}
