/*
 * Applies a sidecar's reclassify and injection entries to a copy of a document. apply_entries
 * reads the sidecar, then runs an Injector over each list in turn. For each entry, the Injector
 * marks the entry on its warning report, validates the target keys and finds the target section
 * through a shared SectionWorkspace. It then either wraps a range of existing blocks in an
 * admonition or builds a new block and places it. finish runs after the last entry to put the
 * edited sections back into the document. The public overloads differ only in whether problems
 * stop the run, go to a failure sink or print as warnings.
 */
#include "vellumo/inject.hpp"

#include <ostream>

#include "admonition_types.hpp"
#include "block_builders.hpp"
#include "placement_rules.hpp"
#include "range_wrapping.hpp"
#include "read_sidecar.hpp"
#include "section_workspace.hpp"
#include "target_keys.hpp"
#include "vellumo/internal/messages.hpp"
#include "warnings.hpp"

namespace vellumo::inject {
namespace {

using BlockBuilder = Result<ast::Node> (*)(const InjectionSpec&, std::size_t);

// The builder of a new block that is not an admonition, or none.
BlockBuilder block_builder_for(std::string_view type) {
    // Type names are matched exactly, and code_block, codeblock and code all build a code block.
    if (type == "paragraph") return build_paragraph;
    if (type == "figure") return build_figure;
    if (type == "code_block" || type == "codeblock" || type == "code") return build_code_block;
    if (type == "table") return build_table;
    // Null makes apply_injection report the type as unsupported.
    return nullptr;
}

// Applies entries one at a time to the working copy of the document.
class Injector {
public:
    Injector(ast::Document& document, bool strict, const WarningSink& warnings)
        : sections_(document), strict_(strict), warnings_(warnings) {}

    [[nodiscard]] Result<void> reclassify(const InjectionSpec& entry, std::size_t position) {
        // The entry is marked before validation, so that any warning from the key checks is
        // reported under this entry.
        warnings_.start_entry("reclassify", position);
        if (auto valid = validate_target_keys(entry.target, strict_, warnings_); !valid)
            return forward_error(std::move(valid),
                                 messages::fill(messages::inject::validate_reclassify, position, entry.type));
        if (auto applied = apply_reclassify(entry, position); !applied)
            return forward_error(std::move(applied),
                                 messages::fill(messages::inject::apply_reclassify, position, entry.type));
        return {};
    }

    [[nodiscard]] Result<void> inject(const InjectionSpec& entry, std::size_t position) {
        warnings_.start_entry("injections", position);
        if (auto valid = validate_target_keys(entry.target, strict_, warnings_); !valid)
            return forward_error(std::move(valid),
                                 messages::fill(messages::inject::validate_injection, position, entry.type));
        if (auto applied = apply_injection(entry, position); !applied)
            return forward_error(std::move(applied),
                                 messages::fill(messages::inject::apply_injection, position, entry.type));
        return {};
    }

    // Puts the edited sections back into the document.
    void finish() { sections_.finish(); }

private:
    // The target section; none after a lenient warning, an error in strict mode.
    [[nodiscard]] Result<std::optional<EditedSection>> target_section(const TargetSpec& target) {
        if (auto section = sections_.find(target.section)) return section;
        // In lenient mode this warns and yields no section, so the entry is skipped with success.
        // In strict mode the same message becomes an error.
        if (auto reported =
                strict_error_or_warning(strict_, warnings_,
                                        messages::fill(messages::inject::section_not_found, target.section), "section");
            !reported)
            return forward_error(std::move(reported));
        return std::nullopt;
    }

    [[nodiscard]] Result<void> apply_reclassify(const InjectionSpec& entry, std::size_t position) {
        auto section = target_section(entry.target);
        if (!section) return forward_error(std::move(section));
        // A missing section ends the entry without any change.
        if (!*section) return {};
        if (!is_admonition_type(entry.type))
            return strict_error_or_warning(strict_, warnings_,
                                           messages::fill(messages::inject::unsupported_reclassify, entry.type),
                                           "type");
        const auto range = select_block_range(entry.target);
        // A reclassify entry with no block range fails in either mode, unlike the unsupported type
        // above, which only warns in lenient mode.
        if (!range) return fail(ErrorKind::sidecar, messages::inject::reclassify_without_range);
        return wrap_range(**section, entry, position, *range, strict_, warnings_);
    }

    [[nodiscard]] Result<void> apply_injection(const InjectionSpec& entry, std::size_t position) {
        auto section = target_section(entry.target);
        if (!section) return forward_error(std::move(section));
        if (!*section) return {};
        // An admonition type with a block range wraps existing blocks. Without a range, the
        // admonition is built as a new block and placed at the target.
        if (is_admonition_type(entry.type)) {
            if (const auto range = select_block_range(entry.target))
                return wrap_range(**section, entry, position, *range, strict_, warnings_);
            auto admonition = build_admonition(entry, position);
            if (!admonition) return forward_error(std::move(admonition));
            return place_admonition_at_target(**section, std::move(*admonition), entry.target, strict_, warnings_);
        }
        if (const BlockBuilder build = block_builder_for(entry.type)) {
            auto block = build(entry, position);
            if (!block) return forward_error(std::move(block));
            return place_at_target(**section, std::move(*block), entry.target, strict_, warnings_);
        }
        // Unknown types follow the same strict-or-warn rule as a missing section.
        return strict_error_or_warning(strict_, warnings_,
                                       messages::fill(messages::inject::unsupported_injection, entry.type), "type");
    }

    SectionWorkspace sections_;
    bool strict_;
    WarningReport warnings_;
};

// Applies every entry. An entry's failure is the whole run's, unless
// `failures` collects it: a failed entry has changed nothing, so the run
// goes on with the next one.
Result<ast::Document> apply_entries(const ast::Document& base, std::string_view sidecar_text, bool strict,
                                    const WarningSink& warnings, const FailureSink* failures) {
    // A sidecar that fails to read ends the run even when failures are being collected.
    auto sidecar = read_sidecar(sidecar_text);
    if (!sidecar) return forward_error(std::move(sidecar));

    // Entries edit this copy, so base is left as given whatever happens.
    ast::Document document = base;
    Injector injector(document, strict, warnings);
    // Reclassification always comes first, whatever the order in the file.
    for (std::size_t i = 0; i < sidecar->reclassify.size(); ++i) {
        // Entry indices count within each list, so both lists have an entry 0.
        auto applied = injector.reclassify(sidecar->reclassify[i], i);
        if (applied) continue;
        // Without a sink, the first failure returns at once and the partly edited copy is
        // discarded.
        if (!failures) return forward_error(std::move(applied));
        (*failures)(EntryFailure{.list = "reclassify", .entry = i, .error = std::move(applied).error()});
    }
    for (std::size_t j = 0; j < sidecar->injections.size(); ++j) {
        auto applied = injector.inject(sidecar->injections[j], j);
        if (applied) continue;
        if (!failures) return forward_error(std::move(applied));
        (*failures)(EntryFailure{.list = "injections", .entry = j, .error = std::move(applied).error()});
    }
    // Runs once after both lists, including when some entries failed and were collected.
    injector.finish();
    return document;
}

}  // namespace

Result<ast::Document> inject_sidecar(const ast::Document& base, std::string_view sidecar_text, bool strict,
                                     const WarningSink& warnings) {
    // Passing no failure sink makes any entry's failure end the run.
    return apply_entries(base, sidecar_text, strict, warnings, nullptr);
}

Result<ast::Document> inject_sidecar_collecting(const ast::Document& base, std::string_view sidecar_text,
                                                const FailureSink& failures) {
    // Strict mode writes no warnings: each problem is the entry's failure.
    return apply_entries(base, sidecar_text, /*strict=*/true, WarningSink{}, &failures);
}

Result<ast::Document> inject_sidecar(const ast::Document& base, std::string_view sidecar_text, bool strict,
                                     std::ostream& warnings) {
    // Each warning is written as prefix, message and newline in a single insertion, and the stream
    // is used only during this call.
    const WarningSink print = [&warnings](const Warning& warning) {
        // One piece per line, flushed at once, so that lines of concurrent
        // writers never mix and each shows as soon as it is found.
        warnings << (std::string(messages::inject::warning_prefix) + warning.message + "\n") << std::flush;
    };
    return inject_sidecar(base, sidecar_text, strict, print);
}

}  // namespace vellumo::inject
