/*
 * Holds every message text the program shows as string_view constants grouped by area, and fill(),
 * which puts values into a message's brace placeholders. fill first turns each value into a
 * std::string, texts copied and integers through std::to_string; fill_values then walks the
 * message once, copying its bytes and replacing each placeholder with the next value in order.
 * When the values run out, later placeholders are copied as written, and values beyond the last
 * placeholder are never used. The constants are views of string literals, so they last for the
 * whole program.
 */
#pragma once

// Internal to the project's libraries, program and tests; not installed: the
// public headers promise a failure's kind (vellumo/error.hpp), not its words.
//
// Every message text the program shows, in one place, grouped as the Guide
// groups them. Each `Message` is listed in the Guide (docs/guide/guide.src) as
// an "@message TEXT" line, byte for byte, with its cause and fix; docs/tools/
// messages.py checks both lists and that no message is written elsewhere. A
// `Part` is a piece that messages are made of, never shown on its own.
//
// A word in braces ({path}, {N}) stands for a value, spelled as the Guide
// spells it; fill() puts the values in, in order.

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vellumo::messages {

using Message = std::string_view;
using Part = std::string_view;

namespace detail {

// Any value a string_view accepts, such as a std::string or a literal, takes this overload and is
// copied as text.
inline std::string text_of(std::string_view text) { return std::string(text); }

// Integers take this one; char and bool count as integral too, so they come out as numbers, and
// std::to_string of true gives "1".
template <std::integral Number>
std::string text_of(Number number) {
    return std::to_string(number);
}

// Where the placeholder that starts at `open` ends: its closing brace, or npos
// when the brace at `open` starts none (a placeholder is one word).
inline std::size_t placeholder_end(std::string_view message, std::size_t open) {
    if (message[open] != '{') return std::string_view::npos;
    // The word ends at the next brace, space or line feed, and only a '}' there closes it:
    // "{path}" at 0 closes at 5; "{a b}" opens none, so its brace is copied; in "{{N}" only the
    // second brace opens one; "{}" closes at once and still takes a value.
    const std::size_t close = message.find_first_of("{} \n", open + 1);
    return close != std::string_view::npos && message[close] == '}' ? close : std::string_view::npos;
}

inline std::string fill_values(std::string_view message, std::initializer_list<std::string> values) {
    std::string out;
    // Walks the values in step with the placeholders found.
    const std::string* value = values.begin();
    for (std::size_t i = 0; i < message.size(); ++i) {
        // Once the values are used up, no more placeholders are looked for and the rest of the
        // message is copied byte by byte.
        const std::size_t close = value == values.end() ? std::string_view::npos : placeholder_end(message, i);
        if (close == std::string_view::npos) {
            out += message[i];
            continue;
        }
        out += *value++;
        i = close;
    }
    return out;
}

}  // namespace detail

// `message` with its placeholders replaced, in order, by `values` (texts or
// integers). The values are put in as they are, never read for placeholders.
template <typename... Values>
[[nodiscard]] std::string fill(std::string_view message, const Values&... values) {
    // The values are converted left to right into one list of strings before any scanning starts.
    return detail::fill_values(message, {detail::text_of(values)...});
}

// Command line, reading and writing.
namespace cli {
// Each {path} message takes one value, the path as the caller wants it shown.
inline constexpr Message read_input_file = "failed to read input file: {path}";
inline constexpr Message write_output_file = "failed to write output file: {path}";
inline constexpr Message input_file_missing = "input file does not exist: {path}";
inline constexpr Message canonicalize_input_file = "failed to canonicalize input file: {path}";
// No placeholder: fill would return it unchanged.
inline constexpr Message output_required = "-o/--o is required in file mode";
inline constexpr Message canonicalize_sidecar_file = "failed to canonicalize SIDECAR file: {path}";
inline constexpr Message sidecar_in_project_mode =
    "--sidecar is not allowed in project mode; use the project's SIDECAR/sidecar.yaml instead.";
inline constexpr Message canonicalize_project_directory = "failed to canonicalize project directory: {path}";
inline constexpr Message invalid_project_name = "invalid project directory name";
inline constexpr Message project_without_source = "project mode expects input.vlm in directory: {directory}";
inline constexpr Message read_sidecar_file = "failed to read SIDECAR file: {path}";
inline constexpr Message write_base_json = "failed to write BASE AST JSON: {path}";
inline constexpr Message write_final_json = "failed to write FINAL AST JSON: {path}";
inline constexpr Message write_page = "failed to write output HTML file: {path}";
// Two values, in this order: the role, then the path.
inline constexpr Message same_file = "it is the same file as the {role}: {path}";
inline constexpr Message out_of_memory = "out of memory";
inline constexpr Message unknown_subcommand = "unrecognized subcommand '{name}'";
}  // namespace cli

// The sandbox (build --sandbox, serve --sandbox).
namespace sandbox {
// Two values: the role, then the path.
inline constexpr Message outside_render_root = "--sandbox: {role} outside the render root: {path}";
// Three values: role, directory, path.
inline constexpr Message outside_project = "--sandbox: {role} outside the project directory {directory}: {path}";
inline constexpr Message hard_linked = "--sandbox: {role} has more than one hard link: {path}";
}  // namespace sandbox

// The page.
namespace render {
// A fixed text with no placeholder.
inline constexpr Message page_too_large = "the HTML page would exceed 2 GiB";
}  // namespace render

// The live preview (serve).
namespace serve {
// Host then port; the colon between the braces is copied, and a port given as an integer goes
// through std::to_string.
inline constexpr Message listen_failed = "failed to listen on {host}:{port}";
inline constexpr Message server_stopped = "the preview server stopped accepting connections";
// Carries its own "WARN: " in the text, where the inject warnings take the separate warning_prefix
// part.
inline constexpr Message network_address =
    "WARN: --host {host} is not a loopback address: the preview is reachable from the network";
}  // namespace serve

// check's pins (check --pin, check --fix).
namespace check {
inline constexpr Message write_lock = "failed to write the lock of pins: {path}";
inline constexpr Message read_lock = "failed to read the lock of pins: {path}";
inline constexpr Message fix_sidecar = "failed to fix the SIDECAR file: {path}";
inline constexpr Message sidecar_changed = "the SIDECAR file changed since check read it; nothing was rewritten";
}  // namespace check

// Causes from the system: the file layer's reasons, under a message above.
namespace files {
// Reason first, then the number, as the placeholders stand.
inline constexpr Message os_error = "{reason} (os error {number})";
inline constexpr Message unknown_os_error = "Unknown error (os error {number})";
inline constexpr Message file_grew = "the file grew while it was read";
inline constexpr Message not_utf8 = "stream did not contain valid UTF-8";
inline constexpr Message directory = "not a regular file (directory)";
inline constexpr Message fifo = "not a regular file (FIFO)";
inline constexpr Message character_device = "not a regular file (character device)";
inline constexpr Message block_device = "not a regular file (block device)";
inline constexpr Message socket = "not a regular file (socket)";
inline constexpr Message not_regular = "not a regular file";
// One value, the target.
inline constexpr Message process_link = "refusing to replace a link to an open file of a process: {target}";
}  // namespace files

// init.
namespace init {
inline constexpr Message create_directory = "failed to create directory: {path}";
inline constexpr Message target_not_directory = "target exists but is not a directory: {path}";
inline constexpr Message read_target = "failed to read target directory: {path}";
inline constexpr Message target_not_empty =
    "target directory already exists and is not empty: {path} (use --force to overwrite)";
inline constexpr Message file_exists = "file already exists: {path}";
inline constexpr Message write_file = "failed to write file: {path}";
inline constexpr Message symbolic_link = "refusing to write through a symbolic link: {path}";
inline constexpr Message unnamed_file = "embedded file entry has no file name: {path}";
inline constexpr Message unnamed_directory = "embedded directory entry has no file name: {path}";
}  // namespace init

// The TEXT source. Most name their line: fill {N} with the 1-based number.
namespace source {
// Filled like a message, its {N} taking the line number, then joined to other text.
inline constexpr Part line_prefix = "Line {N}: ";
inline constexpr Message tab = "Line {N}: Tab character is forbidden (spaces only).";
inline constexpr Message carriage_return = "Line {N}: Windows-style CR characters are forbidden.";
inline constexpr Message trailing_whitespace = "Line {N}: Trailing whitespace is forbidden.";
// The 10_000 is literal text, not a placeholder, so this message takes one value only, the line
// number.
inline constexpr Message line_too_long = "Line {N}: Maximum line length is 10_000 characters.";
inline constexpr Message invalid_utf8 = "Line {N}: Invalid UTF-8 byte sequence.";
inline constexpr Message missing_title = "Line 1: Missing Title Paragraph (line 1 must be Title).";
inline constexpr Message title_indented = "Line 1: Title Paragraph lines must not start with whitespace.";
inline constexpr Message title_too_long =
    "Line 1: Title Paragraph may contain maximum 2 lines (title + optional subtitle).";
inline constexpr Message cover_line_unindented =
    "Line {N}: Cover Meta / Comment lines must start with at least one leading space.";
// Two values: the line number, then the key.
inline constexpr Message empty_metadata = "Line {N}: Metadata '{key}' must have a non-empty value.";
inline constexpr Message unknown_metadata = "Line {N}: Unknown metadata key '{key}' is forbidden in v1.";
inline constexpr Message duplicate_metadata = "Line {N}: Duplicate metadata key '{key}' is forbidden.";
inline constexpr Message missing_author = "Cover validation error: missing mandatory metadata field 'Author'.";
inline constexpr Message missing_version = "Cover validation error: missing mandatory metadata field 'Version'.";
inline constexpr Message version_format =
    "Cover validation error: 'Version' must match vYYYY.MM.DD or vYYYY.MM.DD-XXX.";
inline constexpr Message language_format =
    "Cover validation error: 'Language' should be a short lowercase code like 'en' or 'hu'.";
inline constexpr Message outside_sections = "Line {N}: Content outside sections is not allowed.";
inline constexpr Message section_too_deep = "Line {N}: Section nesting too deep.";
inline constexpr Message duplicate_section = "Line {N}: Duplicate section number '{number}' is forbidden.";
inline constexpr Message missing_parent = "Line {N}: Invalid hierarchy: parent section '{parent}' is missing.";
// Three values: the line number, the expected number, the one found.
inline constexpr Message section_jump = "Line {N}: Section numbering jump: expected {expected}, got {got}.";
inline constexpr Message first_section = "Line {N}: First section under ROOT must start with 0 or 1.";
inline constexpr Message first_subsection = "Line {N}: First subsection must start with 1.";
// These three carry neither a line prefix nor a placeholder.
inline constexpr Message number_too_large = "number too large to fit in target type";
inline constexpr Message invalid_digit = "invalid digit found in string";
inline constexpr Message empty_number = "cannot parse integer from empty string";
inline constexpr Message paragraph_indented = "Line {N}: Paragraphs must not start with whitespace.";
inline constexpr Message ordered_item_indented = "Line {N}: Ordered list items must start at column 0.";
inline constexpr Message list_jump = "Line {N}: Numbered list must be sequential: expected {expected}, got {got}.";
inline constexpr Message bullet_indentation = "Line {N}: Nested bullet indentation must use exact 2-space steps.";
inline constexpr Message bullet_too_deep =
    "Line {N}: Nested bullet list maximum depth is 3 levels (0..2 indentation levels).";
inline constexpr Message bullet_jump = "Line {N}: Nested bullet list level jump is not allowed.";
inline constexpr Message bullet_structure = "Line {N}: Invalid nested bullet structure.";
// Pattern first, then reason; the text ends with its own period.
inline constexpr Message match_failed = "Could not match the {pattern} pattern: {reason}.";
inline constexpr Message engine_error = "PCRE2 error {code}";
inline constexpr Message too_many_groups = "pattern has more than {count} capture groups";
}  // namespace source

// Reading the SIDECAR.
namespace sidecar {
inline constexpr Message parse_failed = "failed to parse sidecar YAML";
// Two adjacent literals joined into one text; three values: line, column, depth.
inline constexpr Message nested_too_deeply =
    "yaml-cpp: error at line {line}, column {column}: collections nested too deeply (the YAML reader stops at "
    "{depth} levels)";
inline constexpr Message several_documents = "the sidecar holds more than one YAML document";
inline constexpr Message not_utf8 = "the sidecar text is not valid UTF-8";
// Three values: code, line, column.
inline constexpr Message forbidden_character =
    "character {code} at line {line}, column {column} is not allowed in YAML text";
inline constexpr Message out_of_memory = "out of memory while reading the sidecar YAML";
inline constexpr Message reader_failed = "the YAML reader failed for an unknown reason";
inline constexpr Message extract_failed = "failed to extract injections from sidecar YAML";
// The backticks around {key} are text and stay around the value.
inline constexpr Message missing_field = "missing field `{key}`";
inline constexpr Message invalid_type = "invalid type: {found}, expected {kind}";
inline constexpr Message invalid_value = "invalid value: {found}, expected {kind}";
inline constexpr Message too_many_values = "aliases expand the sidecar beyond {count} decoded values";
inline constexpr Message too_much_text = "aliases expand the sidecar beyond {count} bytes of decoded text";
inline constexpr Message value_too_deep = "a value nests deeper than {count} levels";
}  // namespace sidecar

// Applying the SIDECAR, and the two warnings of --no-strict that say what was
// done instead ("; appending").
namespace inject {
// A part put before a warning's text.
inline constexpr Part warning_prefix = "WARN: ";
inline constexpr Message validate_injection = "failed to validate target keys for injection #{position} ({type})";
inline constexpr Message validate_reclassify = "failed to validate target keys for reclassify #{position} ({type})";
inline constexpr Message apply_injection = "failed to apply injection #{position} ({type})";
inline constexpr Message apply_reclassify = "failed to apply reclassify #{position} ({type})";
inline constexpr Message unsupported_keys = "unsupported target selector key(s): {keys}";
inline constexpr Message section_not_found = "target section not found: {section}";
inline constexpr Message unsupported_injection = "unsupported injection type: {type}";
inline constexpr Message unsupported_reclassify = "unsupported reclassify type: {type}";
// Two adjacent literals, one message, with no placeholder: the parentheses are text.
inline constexpr Message reclassify_without_range =
    "reclassify admonition requires start/end block selectors (start_block/end_block, from_block/to_block, "
    "start_node/end_node, or from_node/to_node)";
inline constexpr Message section_without_blocks = "section {number} has no child blocks";
inline constexpr Message reversed_range = "invalid admonition block range: start_block > end_block";
// Four values: first, last, number, count; the brackets and "..=" are copied around them.
inline constexpr Message range_past_end =
    "admonition block range [{first}..={last}] exceeds section '{number}' child count {count}";
inline constexpr Message admonition_too_deep = "admonition nesting in section {number} would exceed {count} levels";
// Three values: kind, position, number.
inline constexpr Message block_not_found = "target {kind} #{position} not found in section {number}";
inline constexpr Message after_block_out_of_range =
    "after_block={position} is out of range for section '{number}' with {count} child blocks";
inline constexpr Message paragraph_without_text = "paragraph injection requires text";
inline constexpr Message figure_without_src = "figure injection requires src";
inline constexpr Message code_without_content = "code_block injection requires content or code";
inline constexpr Message table_without_data = "table injection requires data_source, csv, or headers+rows";
inline constexpr Message empty_csv = "CSV is empty";
// The text and values of block_not_found, with "; appending" after.
inline constexpr Message block_not_found_appending =
    "target {kind} #{position} not found in section {number}; appending";
// The text and values of after_block_out_of_range, with "; appending" after.
inline constexpr Message after_block_appending =
    "after_block={position} is out of range for section '{number}' with {count} child blocks; appending";
}  // namespace inject

}  // namespace vellumo::messages
