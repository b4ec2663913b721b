#include "workspace.hpp"

#include <algorithm>
#include <system_error>

#include "diagnostics_json.hpp"
#include "document_uri.hpp"
#include "project_layout.hpp"
#include "rpc.hpp"
#include "vellumo/internal/file_io.hpp"

namespace vellumo::cli::lsp {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

bool file_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// A source file's inputs as `build` gives them; a source the disk does not
// hold yet (a new buffer) gets the inputs it will have once saved.
std::optional<BuildInputs> source_inputs(const fs::path& source, bool sandbox) {
    const fs::path directory = source.parent_path();
    const bool project_mode = source.filename() == project_source_name;
    InputSelection selection{.input = project_mode ? directory : source,
                             .sidecar = std::nullopt,
                             .no_strict = true,
                             .sandbox = sandbox};
    if (!project_mode && file_exists(project_sidecar(directory))) selection.sidecar = project_sidecar(directory);
    if (auto inputs = resolve_build_inputs(selection)) return std::move(*inputs);
    BuildInputs inputs;
    inputs.input_file = source;
    if (file_exists(project_sidecar(directory))) inputs.sidecar_file = project_sidecar(directory);
    inputs.root_dir = directory;
    inputs.strict = false;
    inputs.sandbox = sandbox;
    inputs.sandbox_root = directory;
    return inputs;
}

// The one source file a project directory without input.vlm holds, if any.
std::optional<fs::path> only_source_in(const fs::path& directory) {
    std::error_code ec;
    std::optional<fs::path> found;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".vlm") continue;
        if (found) return std::nullopt;
        found = it->path();
    }
    return found;
}

std::string project_key(const BuildInputs& inputs) { return file_io::path_to_utf8(inputs.input_file); }

}  // namespace

bool same_file(const fs::path& a, const fs::path& b) {
    if (a.lexically_normal() == b.lexically_normal()) return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

std::optional<BuildInputs> project_inputs_for(const fs::path& document, bool sandbox) {
    if (document.extension() == ".vlm") return source_inputs(document, sandbox);
    if (document.filename() != project_sidecar({}).filename() || !is_sidecar_directory(document.parent_path()))
        return std::nullopt;
    const fs::path project = document.parent_path().parent_path();
    if (file_exists(project_source(project))) return source_inputs(project_source(project), sandbox);
    if (const auto source = only_source_in(project)) return source_inputs(*source, sandbox);
    return std::nullopt;
}

BuildInputs inputs_with_editor_texts(const BuildInputs& inputs, const OpenDocuments& documents) {
    BuildInputs with_texts = inputs;
    for (const auto& [uri, document] : documents.all()) {
        if (same_file(document.path, inputs.input_file))
            with_texts.unsaved[inputs.input_file] = document.text;
        else if (inputs.sidecar_file && same_file(document.path, *inputs.sidecar_file))
            with_texts.unsaved[*inputs.sidecar_file] = document.text;
        else
            with_texts.unsaved[document.path] = document.text;
    }
    return with_texts;
}

Project* Workspace::project_of(const fs::path& document) {
    for (auto& [key, project] : projects_) {
        const BuildInputs& inputs = project->inputs;
        if (same_file(document, inputs.input_file) ||
            (inputs.sidecar_file && same_file(document, *inputs.sidecar_file)))
            return project.get();
    }
    auto inputs = project_inputs_for(document, sandbox_);
    if (!inputs) return nullptr;
    auto& slot = projects_[project_key(*inputs)];
    if (!slot) slot = std::make_unique<Project>();
    // A project found again may have gained its SIDECAR file since.
    if (slot->inputs != *inputs) {
        slot->inputs = std::move(*inputs);
        slot->stale = true;
    }
    return slot.get();
}

std::vector<json> Workspace::drop_unused(const OpenDocuments& documents) {
    std::vector<json> cleared;
    for (auto it = projects_.begin(); it != projects_.end();) {
        const BuildInputs& inputs = it->second->inputs;
        const bool used = std::ranges::any_of(documents.all(), [&](const auto& entry) {
            const fs::path& path = entry.second.path;
            return same_file(path, inputs.input_file) || (inputs.sidecar_file && same_file(path, *inputs.sidecar_file));
        });
        if (used) {
            ++it;
            continue;
        }
        for (const std::string& uri : it->second->published)
            cleared.push_back(
                notification("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}}));
        it = projects_.erase(it);
    }
    return cleared;
}

void Workspace::mark_stale(const fs::path& changed_file) {
    // The project's root is resolved through symbolic links; the editor's
    // path may not be.
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(changed_file, ec);
    if (ec) resolved = changed_file.lexically_normal();
    for (auto& [key, project] : projects_) {
        const auto relative = resolved.lexically_relative(project->inputs.root_dir.lexically_normal());
        if (!relative.empty() && *relative.begin() != "..") project->stale = true;
    }
}

void Workspace::mark_all_stale() {
    for (auto& [key, project] : projects_) project->stale = true;
}

bool Workspace::any_stale() const {
    return std::ranges::any_of(projects_, [](const auto& entry) { return entry.second->stale; });
}

void Workspace::refresh_project(Project& project, const OpenDocuments& documents) {
    if (!project.stale && project.checked) return;
    auto checked = check_project(inputs_with_editor_texts(project.inputs, documents), false);
    if (checked) {
        project.checked = std::move(*checked);
    } else {
        // Only the pins' lock can fail the report as a whole: the build and
        // the lints are values. Report the lock's failure at the SIDECAR file.
        check::Diagnostic lock_failure;
        lock_failure.file = project.inputs.sidecar_file.value_or(project.inputs.input_file);
        lock_failure.severity = check::Severity::error;
        lock_failure.code = "pin-lock";
        lock_failure.message = checked.error().message;
        CheckedProject failed;
        failed.diagnostics.push_back(std::move(lock_failure));
        project.checked = std::move(failed);
    }
    project.stale = false;
}

std::vector<json> Workspace::refresh(const OpenDocuments& documents) {
    std::vector<json> notifications;
    for (auto& [key, project] : projects_) {
        if (!project->stale) continue;
        refresh_project(*project, documents);
        for (json& n : publish(*project, documents)) notifications.push_back(std::move(n));
    }
    return notifications;
}

std::vector<json> Workspace::publish(Project& project, const OpenDocuments& documents) {
    const BuildResult& result = project.checked->result;
    std::map<std::string, json> by_uri;
    std::map<std::string, const OpenDocument*> open_of_uri;
    std::map<fs::path, std::string> uri_of_file;  // a file's URI is looked up once per report
    const auto uri_of = [&](const fs::path& file) {
        if (const auto known = uri_of_file.find(file); known != uri_of_file.end()) return known->second;
        const OpenDocument* open = documents.find_path(file);
        if (!open) {
            for (const auto& [uri, document] : documents.all()) {
                if (same_file(document.path, file)) open = &document;
            }
        }
        std::string uri = open ? open->uri : uri_from_path(file);
        open_of_uri[uri] = open;
        uri_of_file[file] = uri;
        return uri;
    };
    // Every file of the project gets a list, so that fixed problems clear.
    by_uri.try_emplace(uri_of(project.inputs.input_file), json::array());
    if (project.inputs.sidecar_file) by_uri.try_emplace(uri_of(*project.inputs.sidecar_file), json::array());
    std::map<fs::path, std::unique_ptr<TextLines>> lines_of;
    for (const check::Diagnostic& d : project.checked->diagnostics) {
        const std::string uri = uri_of(d.file);
        auto& lines = lines_of[d.file];
        if (!lines) {
            if (const OpenDocument* open = open_of_uri[uri])
                lines = std::make_unique<TextLines>(open->text);
            else if (same_file(d.file, project.inputs.input_file))
                lines = std::make_unique<TextLines>(result.source.view());
            else if (project.inputs.sidecar_file && same_file(d.file, *project.inputs.sidecar_file))
                lines = std::make_unique<TextLines>(result.sidecar_text);
        }
        by_uri[uri].push_back(diagnostic_json(d, lines.get()));
    }
    std::vector<json> notifications;
    std::set<std::string> published;
    for (auto& [uri, diagnostics] : by_uri) {
        json params = {{"uri", uri}, {"diagnostics", std::move(diagnostics)}};
        if (const OpenDocument* open = open_of_uri[uri]) params["version"] = open->version;
        notifications.push_back(notification("textDocument/publishDiagnostics", std::move(params)));
        published.insert(uri);
    }
    for (const std::string& uri : project.published) {
        if (!published.contains(uri))
            notifications.push_back(
                notification("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}}));
    }
    project.published = std::move(published);
    return notifications;
}

}  // namespace vellumo::cli::lsp
