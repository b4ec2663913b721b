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

// About `target_bytes` of running text made of the same sentences (addresses,
// bare domains, versions, a mail link), with a line feed after every few.
std::string generate_prose(std::size_t target_bytes);

// `word_count` words of exactly `word_length` characters, one per line, that
// hold no link. With `dotted`, the words are dotted labels ("ab-1.cd-2.…")
// that the link search must read to the end before it rejects them.
std::string generate_long_words(std::size_t word_count, std::size_t word_length, bool dotted);

}  // namespace vellumo::bench
