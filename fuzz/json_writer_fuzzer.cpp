// The AST JSON writer on trees decoded from the fuzz bytes. The text must read
// back, with a JSON reader that keeps key order, to exactly the value the key
// table gives for the tree; and, when no float could be spelled another way,
// it must be byte for byte the reader's own two-space indented dump.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "support/byte_reader.hpp"
#include "support/check.hpp"
#include "support/json_expectation.hpp"
#include "support/tree_decoder.hpp"
#include "vellumo/ast/json_writer.hpp"

namespace {

using vellumo::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vellumo::fuzz::ByteReader reader(std::span(data, size));
    const vellumo::ast::Document document = vellumo::fuzz::decode_document(reader);

    const std::string text = vellumo::ast::to_json(document);
    require(!text.empty() && text.back() == '}', "the text ends with the root's closing brace");

    nlohmann::ordered_json parsed;
    try {
        parsed = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        std::fprintf(stderr, "%s\n%s\n", error.what(), text.c_str());
        require(false, "the text is well-formed JSON");
    }

    if (const auto difference = vellumo::fuzz::first_difference(parsed, vellumo::fuzz::expected_json(document))) {
        std::fprintf(stderr, "%s\n%s\n", difference->c_str(), text.c_str());
        require(false, "the text reads back as the tree");
    }

    if (!vellumo::fuzz::has_finite_double(document)) {
        const std::string dumped = parsed.dump(2);
        if (dumped != text) std::fprintf(stderr, "written:\n%s\ndumped:\n%s\n", text.c_str(), dumped.c_str());
        require(dumped == text, "layout: two-space indentation, \": \" after keys, empty containers inline");
    }
    return 0;
}
