#pragma once

// Generates large, valid TEXT sources (and the same content as CommonMark) for
// benchmarks: numbered sections and subsections, paragraphs with addresses and
// bare domain names, nested bullet lists and ordered lists.

#include <cstddef>
#include <string>

namespace vellumo::bench {

enum class SourceFormat { text, markdown };

// About `target_bytes` of source (it stops after the section that crosses it).
std::string generate_source(std::size_t target_bytes, SourceFormat format);

}  // namespace vellumo::bench
