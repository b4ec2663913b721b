#include "vellumo/check.hpp"

namespace vellumo::check {

std::vector<Diagnostic> lint_project(const LintInputs& inputs) {
    std::vector<Diagnostic> all;
    for (auto* lint : {&lint_paragraphs, &lint_tables, &lint_render_inputs, &lint_sample_entries}) {
        std::vector<Diagnostic> found = lint(inputs);
        // The first findings are taken whole: a long list is not held twice.
        if (all.empty())
            all = std::move(found);
        else
            all.insert(all.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return all;
}

}  // namespace vellumo::check
