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
    const auto sidecar = load(inputs.sidecar_text);
    const auto sample = load(inputs.sample_sidecar_text);
    if (!sidecar || !sample) return out;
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
