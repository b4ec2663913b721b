/*
 * Holds the fixed list of diagnostic codes and the words for severities. diagnostic_codes returns
 * a span over a static array, and severity_name maps each Severity to its word.
 */
#include "vellumo/check.hpp"

namespace vellumo::check {

namespace {

constexpr std::string_view codes[] = {
    "source",
    "input-file",
    "sidecar",
    "sidecar-entry",
    "sandbox",
    "render-input",
    "limit",
    "page",
    "bold-first-line",
    "link-not-a-domain",
    "mail-domain-only",
    "csv-cells",
    "template-missing",
    "style-missing",
    "asset-missing",
    "level-unstyled",
    "sample-entry",
    "pin-moved",
    "pin-changed",
    "pin-lost",
    "pin-missing",
    "pin-lock",
};

}  // namespace

std::span<const std::string_view> diagnostic_codes() { return codes; }

std::string_view severity_name(Severity severity) {
    switch (severity) {
        case Severity::error: return "error";
        case Severity::warning: return "warning";
        case Severity::note: return "note";
    }
    // Reached only for a value outside the three enumerators, which falls back to "error".
    return "error";
}

}  // namespace vellumo::check
