#pragma once

// A quick look for flow collections nested deeper than the YAML reader goes.
//
// The reader refuses collections nested 500 levels deep, but its scanner
// reads a whole flow collection before its parser counts the levels: it keeps
// every token of "[[[[..." queued until it can tell whether the collection is a
// mapping key, so a text of many megabytes of brackets costs it about a hundred
// times its size in memory before the depth error. This scan finds, without
// building anything, the first bracket at which flow collections nest `depth`
// levels deep, and whether the rest of the text is harmless to the reader.
// The sidecar reader then reads only the text up to that bracket (see
// parse_yaml_tree), so nesting past the reader's limit costs nothing however
// long the text goes on, closed again or not.

#include <cstddef>
#include <optional>
#include <string_view>

namespace vellumo::inject::yaml {

struct DeepFlowNesting {
    std::size_t end = 0;  // just past the opening bracket that reaches the depth
    char closer = ']';    // the closing bracket of that collection
    // The line feeds in the text after `end` when that rest is harmless: it
    // closes no collection that was open at that place (nor one of the wrong
    // kind), and holds nothing but brackets, commas, colons, white space, line
    // breaks, plain scalars of letters, digits and underscores, and quoted
    // scalars on one line without escapes. Nothing for any other rest.
    std::optional<std::size_t> line_feeds_after;
};

// The place where flow collections first nest `depth` levels deep. Comments,
// quoted scalars, plain scalars and block scalars before that place are
// skipped the way the YAML reader reads them. Where that is not certain (a
// scalar that may go on over lines whose indentation is not known, a tab in
// the indentation, anything unusual), the scan goes on at the next line that
// starts in the first column, which no such scalar can reach below a
// collection; it gives nothing for a text that does not nest that deep.
std::optional<DeepFlowNesting> find_deep_flow_nesting(std::string_view text, std::size_t depth);

}  // namespace vellumo::inject::yaml
