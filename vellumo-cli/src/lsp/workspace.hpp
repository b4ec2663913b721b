#pragma once

// The projects behind the open documents: each resolved as `build` resolves
// it, checked from the editor's texts (which win over the disk), and its
// diagnostics published per file, cleared where they went away.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "build_plan.hpp"
#include "open_documents.hpp"
#include "project_check.hpp"

namespace vellumo::cli::lsp {

struct Project {
    BuildInputs inputs;  // as resolved, without the editor's texts
    std::optional<CheckedProject> checked;
    bool stale = true;                // a text or a file it reads changed since it was checked
    std::set<std::string> published;  // the URIs its last diagnostics went to
};

// The inputs a document belongs to: a .vlm file (in project mode when it is a
// project's input.vlm, else with the SIDECAR/sidecar.yaml beside it), or a
// SIDECAR file in a project's SIDECAR directory. None for any other file.
[[nodiscard]] std::optional<BuildInputs> project_inputs_for(const std::filesystem::path& document, bool sandbox);

class Workspace {
public:
    explicit Workspace(bool sandbox) : sandbox_(sandbox) {}

    // The project of an open document, found or added; null for none.
    Project* project_of(const std::filesystem::path& document);
    // Drops the projects no open document belongs to; gives the notifications
    // that clear their diagnostics.
    [[nodiscard]] std::vector<nlohmann::json> drop_unused(const OpenDocuments& documents);
    void mark_stale(const std::filesystem::path& changed_file);
    void mark_all_stale();
    [[nodiscard]] bool any_stale() const;

    // Checks every stale project from the editor's texts and gives the
    // publishDiagnostics notifications of each.
    [[nodiscard]] std::vector<nlohmann::json> refresh(const OpenDocuments& documents);

private:
    void refresh_project(Project& project, const OpenDocuments& documents);
    std::vector<nlohmann::json> publish(Project& project, const OpenDocuments& documents);

    bool sandbox_ = false;
    std::map<std::string, std::unique_ptr<Project>> projects_;  // by the source's path
};

// The inputs of `project` with the editor's texts of its files.
[[nodiscard]] BuildInputs inputs_with_editor_texts(const BuildInputs& inputs, const OpenDocuments& documents);

// Whether two paths name the same file (lexically, else on disk).
[[nodiscard]] bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace vellumo::cli::lsp
