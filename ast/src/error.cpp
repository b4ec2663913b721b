/*
 * Wraps errors into chains of causes and formats them as the command line's report, numbering the
 * causes only when there are several.
 */
#include "vellumo/error.hpp"

#include <string>

namespace vellumo {

Error Error::wrap(std::string context) const& { return Error(*this).wrap(std::move(context)); }

Error Error::wrap(std::string context) && {
    std::vector<std::string> chain;
    chain.reserve(causes.size() + 1);
    // The old message becomes the first cause, ahead of the older causes, so the chain stays
    // outermost first; the kind is kept.
    chain.push_back(std::move(message));
    for (auto& cause : causes) chain.push_back(std::move(cause));
    Error wrapped(std::move(context), std::move(chain));
    wrapped.kind = kind;
    return wrapped;
}

namespace {

// Appends `text`, indenting every line after the first by `continuation`.
void append_indented(std::string& out, const std::string& text, std::string_view continuation) {
    for (char c : text) {
        out.push_back(c);
        if (c == '\n') out.append(continuation);
    }
}

}  // namespace

std::string format_error_report(const Error& error) {
    std::string out = "Error: " + error.message + "\n";
    if (error.causes.empty()) return out;
    out += "\nCaused by:\n";
    // A single cause is indented four spaces and not numbered.
    if (error.causes.size() == 1) {
        out += "    ";
        append_indented(out, error.causes.front(), "    ");
        out += "\n";
        return out;
    }
    for (std::size_t i = 0; i < error.causes.size(); ++i) {
        std::string index = std::to_string(i);
        // Indices are right-aligned in five columns, so cause 3 prints as four spaces then "3: ",
        // seven characters, which the continuation lines' seven spaces match.
        if (index.size() < 5) out.append(5 - index.size(), ' ');
        out += index + ": ";
        append_indented(out, error.causes[i], "       ");
        out += "\n";
    }
    return out;
}

}  // namespace vellumo
