#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellumo::inject::yaml {

// The YAML reader writes the double-quoted escapes \N (U+0085) and \_ (U+00A0)
// as the single bytes 0x85 and 0xA0 instead of their UTF-8 forms; every other
// escape comes out as UTF-8. The sidecar text is checked to be UTF-8 before it
// is read, so in a scalar from the reader such a byte standing outside a UTF-8
// sequence can only come from one of those escapes: this puts the character's
// UTF-8 form in its place. Gives nothing when the text is UTF-8 already.
std::optional<std::string> repair_reader_escapes(std::string_view reader_text);

}  // namespace vellumo::inject::yaml
