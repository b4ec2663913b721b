#pragma once

// The language server's state and its answers: the protocol's life cycle,
// the open documents, the projects behind them and the requests about them.
// It reads nothing from the input and keeps no clock: the caller hands it
// messages in batches and asks it when to publish diagnostics.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "open_documents.hpp"
#include "rpc.hpp"
#include "workspace.hpp"

namespace vellumo::cli::lsp {

struct ServerOptions {
    bool sandbox = false;  // read the files the page is made from only inside each project
};

class Server {
public:
    using Send = std::function<void(const nlohmann::json& message)>;

    Server(Send send, ServerOptions options) : send_(std::move(send)), workspace_(options.sandbox) {}

    // Handles messages that arrived together: a request cancelled within the
    // batch is answered as cancelled, not run.
    void receive(std::vector<Parsed> batch);
    void receive(Parsed message);

    // Whether a change waits for its diagnostics, and publishing them.
    [[nodiscard]] bool diagnostics_due() const { return initialize_answered_ && workspace_.any_stale(); }
    void publish_diagnostics();

    // Set once `exit` arrived: 0 after `shutdown`, else 1.
    [[nodiscard]] std::optional<int> exit_status() const { return exit_status_; }
    [[nodiscard]] bool shut_down() const { return shut_down_; }

private:
    void dispatch(const Incoming& message);
    void on_request(const Incoming& request);
    void on_notification(const Incoming& notification);
    [[nodiscard]] nlohmann::json initialize_result(const nlohmann::json& params);
    [[nodiscard]] std::optional<nlohmann::json> answer(const std::string& method, const nlohmann::json& params);
    void on_initialized();
    void on_document_notification(const std::string& method, const nlohmann::json& params);
    void send_all(const std::vector<nlohmann::json>& messages);

    Send send_;
    OpenDocuments documents_;
    Workspace workspace_;
    std::set<std::string> cancelled_;  // ids (as JSON text) cancelled in the current batch
    bool initialize_answered_ = false;
    bool initialized_ = false;
    bool shut_down_ = false;
    bool watches_files_ = false;  // the client lets the server register file watchers
    std::optional<int> exit_status_;
};

}  // namespace vellumo::cli::lsp
