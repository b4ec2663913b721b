#pragma once

// Warnings collected as the command line prints them, for tests of the
// injector's internal steps.

#include <string>

#include "warnings.hpp"

namespace vellumo::inject {

class PrintedWarnings {
public:
    PrintedWarnings() = default;
    PrintedWarnings(const PrintedWarnings&) = delete;
    PrintedWarnings& operator=(const PrintedWarnings&) = delete;

    // The report the step under test writes to.
    operator const WarningReport&() const { return report_; }

    // "WARN: <message>\n" per warning, in order.
    [[nodiscard]] const std::string& str() const { return text_; }

private:
    std::string text_;
    WarningSink sink_ = [this](const Warning& warning) { text_ += "WARN: " + warning.message + "\n"; };
    WarningReport report_{sink_};
};

}  // namespace vellumo::inject
