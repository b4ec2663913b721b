#include "source_generator.hpp"

#include <array>
#include <string_view>

namespace vellumo::bench {

namespace {

constexpr std::array<std::string_view, 8> sentences = {
    "The compiler keeps the narrative plain while the sidecar adds richer structure around it.",
    "See https://example.org/guide/install.html for the installation notes (and the changelog).",
    "Mirrors live at docs.example.com and downloads.example.net/releases, updated nightly.",
    "Version v1.2.3 shipped on 2026.04.19 with 1.5 times faster builds than before.",
    "Write to mailto:team@example.org or open an issue; replies usually arrive within a day.",
    "Each section holds paragraphs, bullet lists and ordered lists, nothing more.",
    "Configuration files such as sidecar.yaml and notes.txt sit beside the source.",
    "Numbers like 3.14 and names like V2.0 are plain text, not links.",
};

struct Writer {
    SourceFormat format;
    std::string out;
    std::size_t sentence = 0;

    void line(std::string_view text = {}) {
        out += text;
        out += '\n';
    }

    void heading(const std::string& number, std::size_t depth, std::string_view title) {
        if (format == SourceFormat::markdown) {
            out.append(depth + 1, '#');
            out += ' ';
        }
        out += number;
        out += ' ';
        line(title);
        line();
    }

    void paragraph(std::size_t sentence_count) {
        for (std::size_t i = 0; i < sentence_count; ++i) {
            if (i > 0) out += (i % 2 == 0) ? '\n' : ' ';
            out += sentences[sentence++ % sentences.size()];
        }
        line();
        line();
    }

    void bullet_list() {
        for (int item = 0; item < 3; ++item) {
            line("- Top level item with a link to example.org/item");
            line("  - Nested item, second level");
            line("    - Third level item with https://example.com/deep?q=1");
        }
        line();
    }

    void ordered_list() {
        for (int item = 1; item <= 4; ++item) {
            out += std::to_string(item);
            out += (format == SourceFormat::markdown) ? ". " : ") ";
            line("Ordered step that mentions build.example.io.");
        }
        line();
    }

    void section_body() {
        paragraph(3);
        bullet_list();
        paragraph(2);
        ordered_list();
        paragraph(4);
    }
};

}  // namespace

std::string generate_source(std::size_t target_bytes, SourceFormat format) {
    Writer w{format, {}, 0};
    w.out.reserve(target_bytes + 4096);
    if (format == SourceFormat::markdown) {
        w.line("# Benchmark Document");
        w.line();
        w.line("A generated document for timing the compiler.");
        w.line();
        w.line("Author: Bench");
        w.line();
    } else {
        w.line("Benchmark Document");
        w.line("A generated document for timing the compiler");
        w.line();
        w.line("Generated for timing the compiler.");
        w.line();
        w.line(" Author: Bench");
        w.line(" Version: v2026.04.19");
        w.line(" Language: en");
        w.line();
    }
    for (std::size_t chapter = 1; w.out.size() < target_bytes; ++chapter) {
        const std::string number = std::to_string(chapter);
        w.heading(format == SourceFormat::markdown ? number + "." : number + ".", 0, "Chapter title");
        w.section_body();
        for (std::size_t sub = 1; sub <= 4 && w.out.size() < target_bytes; ++sub) {
            w.heading(number + "." + std::to_string(sub), 1, "Subsection title");
            w.section_body();
        }
    }
    return w.out;
}

std::string generate_prose(std::size_t target_bytes) {
    std::string out;
    out.reserve(target_bytes + 128);
    for (std::size_t i = 0; out.size() < target_bytes; ++i) {
        if (i > 0) out += (i % 4 == 0) ? '\n' : ' ';
        out += sentences[i % sentences.size()];
    }
    return out;
}

std::string generate_long_words(std::size_t word_count, std::size_t word_length, bool dotted) {
    // Dotted words end in a label of digits, which is never a top-level domain.
    constexpr std::string_view plain_pattern = "abcdefghijklmnopqrstuvwxyz";
    constexpr std::string_view dotted_pattern = "ab-1.cd-2.";
    const std::string_view pattern = dotted ? dotted_pattern : plain_pattern;
    std::string word;
    while (word.size() < word_length) word += pattern;
    word.resize(word_length);
    if (dotted) word.back() = '7';

    std::string out;
    out.reserve(word_count * (word_length + 1));
    for (std::size_t i = 0; i < word_count; ++i) {
        if (i > 0) out += '\n';
        out += word;
    }
    return out;
}

}  // namespace vellumo::bench
