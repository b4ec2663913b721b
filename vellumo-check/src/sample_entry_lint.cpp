// The lint of SIDECAR entries left over from the sample project that `init`
// writes: in another document they land under whatever text happens to be
// at their positions.

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "vellumo/check.hpp"

namespace vellumo::check {

namespace {

constexpr std::string_view entry_lists[] = {"reclassify", "injections"};

// Each entry of `list` as YAML text in one canonical form; nothing when the
// text cannot be read as YAML.
std::vector<std::string> entries_of(const YAML::Node& root, std::string_view list) {
    std::vector<std::string> entries;
    const YAML::Node items = root[std::string(list)];
    if (!items || !items.IsSequence()) return entries;
    for (const YAML::Node& item : items) {
        YAML::Emitter emitter;
        emitter << YAML::Flow << item;
        entries.emplace_back(emitter.c_str());
    }
    return entries;
}

// The longest scalar value of `node` (at any depth; keys are left out, every
// entry has the same ones) made of ASCII letters, digits, "-" and "_" only, or
// "" when it has none.
std::string longest_word(const YAML::Node& node) {
    const auto is_word_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    };
    std::string best;
    const auto consider = [&](const std::string& candidate) {
        if (candidate.size() > best.size() && std::ranges::all_of(candidate, is_word_char)) best = candidate;
    };
    if (node.IsScalar()) consider(node.Scalar());
    if (node.IsSequence())
        for (const YAML::Node& item : node) consider(longest_word(item));
    if (node.IsMap())
        for (const auto& pair : node) consider(longest_word(pair.second));
    return best;
}

// Whether `sidecar_text` may hold an entry equal to one of the sample's
// without reading it as YAML. An equal entry holds every scalar of the
// sample's, and a scalar of word characters can only be written as those very
// bytes, unless the text uses escapes (a backslash) or an encoding other than
// UTF-8 (NUL bytes or a UTF-16 byte order mark). Reading a long SIDECAR costs
// far more than this search.
bool may_hold_sample_entry(std::string_view sidecar_text, const YAML::Node& sample) {
    if (sidecar_text.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos ||
        sidecar_text.starts_with("\xFE\xFF") || sidecar_text.starts_with("\xFF\xFE"))
        return true;
    for (const std::string_view list : entry_lists) {
        const YAML::Node items = sample[std::string(list)];
        if (!items || !items.IsSequence()) continue;
        for (const YAML::Node& item : items) {
            const std::string word = longest_word(item);
            if (word.empty() || sidecar_text.find(word) != std::string_view::npos) return true;
        }
    }
    return false;
}

std::optional<YAML::Node> load(std::string_view text) {
    try {
        return YAML::Load(std::string(text));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::vector<Diagnostic> lint_sample_entries(const LintInputs& inputs) {
    std::vector<Diagnostic> out;
    if (inputs.is_sample_source || !inputs.sidecar_file || inputs.sample_sidecar_text.empty()) return out;
    const auto sample = load(inputs.sample_sidecar_text);
    if (!sample || !may_hold_sample_entry(inputs.sidecar_text, *sample)) return out;
    const auto sidecar = load(inputs.sidecar_text);
    if (!sidecar) return out;
    for (const std::string_view list : entry_lists) {
        const std::vector<std::string> ours = entries_of(*sidecar, list);
        const std::vector<std::string> samples = entries_of(*sample, list);
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (std::ranges::find(samples, ours[i]) == samples.end()) continue;
            const Position place = inputs.locate_entry ? inputs.locate_entry(list, i) : Position{};
            out.push_back({*inputs.sidecar_file, place, std::nullopt, Severity::warning, "sample-entry",
                           std::string(list) + " entry #" + std::to_string(i) +
                               " is the sample project's own, left in another document",
                           "delete the entry, or point its target at this document's text"});
        }
    }
    return out;
}

}  // namespace vellumo::check
