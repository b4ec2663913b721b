// The language server as a client meets it, in process: the life cycle, the
// documents, the diagnostics of each version, cancellation and bad requests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/document_uri.hpp"
#include "lsp/server.hpp"
#include "vellumo/test_support/temp_dir.hpp"
#include "vellumo/test_support/texts.hpp"

namespace vellumo::cli::lsp {
namespace {

using nlohmann::json;
using test_support::TempDir;
using test_support::with_front_matter;
using test_support::write_file;

// front matter: 5 lines, then the body from line 6.
const std::string good_source = with_front_matter("1. Start\n\nFirst paragraph.\n\n2. Next\n\nMore text.\n");
// One injection that targets section "1" after paragraph 0. The tests replace "1" with "7" to make
// the target missing.
const std::string sidecar_text =
    "injections:\n"
    "  - type: admonition\n"
    "    level: info\n"
    "    title: Note\n"
    "    text: Added.\n"
    "    target:\n"
    "      section: \"1\"\n"
    "      after_paragraph: 0\n";

// A client that sends messages as batches and keeps what the server says.
class Client {
public:
    // Every message the server sends is appended to `sent_`. `sent_` is declared before `server_`,
    // so it is built first and destroyed last, and it exists whenever the callback runs.
    Client() : server_([this](const json& message) { sent_.push_back(message); }, {}) {}

    // Each message goes through `parse_incoming` on its serialized text, as a frame off the wire
    // would. The whole batch is handed over in one `receive` call, which lets a later message in
    // the batch, such as a cancellation, act on an earlier one.
    void send_batch(const std::vector<json>& messages) {
        std::vector<Parsed> batch;
        for (const json& message : messages) batch.push_back(parse_incoming(message.dump()));
        server_.receive(std::move(batch));
    }
    void send(const json& message) { send_batch({message}); }
    void request(int id, const std::string& method, json params = json::object()) {
        send(json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
    }
    void notify(const std::string& method, json params = json::object()) {
        send(json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
    }
    // The handshake's replies are cleared, so tests see only the traffic that follows.
    void initialize() {
        request(1, "initialize", {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", json::object()}});
        notify("initialized");
        sent_.clear();
    }
    void open(const std::filesystem::path& path, const std::string& text, int version = 1) {
        notify("textDocument/didOpen",
               {{"textDocument",
                 {{"uri", uri_from_path(path)}, {"languageId", "vellumo"}, {"version", version}, {"text", text}}}});
    }
    // Every message sent so far, then forgotten.
    std::vector<json> take() {
        // Diagnostics go out only when the server reports them due, so `take` flushes them first;
        // a test sees them only through `take`.
        if (server_.diagnostics_due()) server_.publish_diagnostics();
        return std::exchange(sent_, {});
    }
    Server& server() { return server_; }

private:
    std::vector<json> sent_;
    Server server_;
};

// A response carries an id and no method. The result is null when there is none, and the tests
// dereference it.
const json* response_to(const std::vector<json>& messages, int id) {
    for (const json& m : messages) {
        if (m.contains("id") && m["id"] == id && !m.contains("method")) return &m;
    }
    return nullptr;
}

// The diagnostics last published for `path`.
std::optional<json> diagnostics_for(const std::vector<json>& messages, const std::filesystem::path& path) {
    // Later publications overwrite earlier ones, so the last one for the URI wins.
    std::optional<json> found;
    for (const json& m : messages) {
        if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri_from_path(path))
            found = m["params"];
    }
    return found;
}

TEST(LspSession, LifeCycle) {
    Client client;
    client.request(1, "textDocument/hover", {});
    // Any request before initialize gets -32002, the error for a server that is not initialized.
    EXPECT_EQ((*response_to(client.take(), 1))["error"]["code"], -32002);

    client.request(2, "initialize", {{"capabilities", json::object()}});
    auto messages = client.take();
    const json& capabilities = (*response_to(messages, 2))["result"]["capabilities"];
    // A change kind of 2 is incremental sync, which `didChange` ranges rely on.
    EXPECT_EQ(capabilities["textDocumentSync"]["change"], 2);
    for (const char* provider :
         {"documentSymbolProvider", "foldingRangeProvider", "definitionProvider", "hoverProvider", "completionProvider",
          "documentFormattingProvider", "codeActionProvider"})
        EXPECT_TRUE(capabilities.contains(provider)) << provider;
    EXPECT_FALSE(capabilities.contains("renameProvider"));

    client.request(3, "initialize", {{"capabilities", json::object()}});
    client.request(4, "workspace/symbol", {{"query", ""}});
    client.notify("$/someNotification", {});
    messages = client.take();
    // Two replies: a second initialize is an invalid request (-32600), and an unknown method gets
    // -32601.
    ASSERT_EQ(messages.size(), 2u);  // the unknown notification is ignored
    EXPECT_EQ((*response_to(messages, 3))["error"]["code"], -32600);
    EXPECT_EQ((*response_to(messages, 4))["error"]["code"], -32601);

    client.request(5, "shutdown");
    client.request(6, "textDocument/hover", {});
    messages = client.take();
    EXPECT_TRUE((*response_to(messages, 5))["result"].is_null());
    // After shutdown, requests are refused with -32600. No exit status exists until exit arrives;
    // exit after shutdown gives 0.
    EXPECT_EQ((*response_to(messages, 6))["error"]["code"], -32600);
    EXPECT_FALSE(client.server().exit_status());
    client.notify("exit");
    EXPECT_EQ(client.server().exit_status(), 0);
}

TEST(LspSession, ExitWithoutShutdownIsAFailure) {
    Client client;
    client.initialize();
    client.notify("exit");
    // Exit without a preceding shutdown gives status 1.
    EXPECT_EQ(client.server().exit_status(), 1);
}

TEST(LspSession, BadMessagesAreAnsweredAndTheServerGoesOn) {
    Client client;
    client.initialize();
    std::vector<Parsed> batch;
    batch.push_back(parse_incoming("{not json"));
    batch.push_back(parse_incoming("[1,2]"));
    batch.push_back(parse_incoming(R"({"jsonrpc":"2.0","id":7,"method":"textDocument/hover","params":{"x":1}})"));
    batch.push_back(parse_incoming(R"({"jsonrpc":"2.0","id":8,"method":"textDocument/hover","params":3})"));
    batch.push_back(parse_incoming(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{}})"));
    client.server().receive(std::move(batch));
    const auto messages = client.take();
    // Five messages yield four replies: unparsable text gets a parse error with a null id, a JSON
    // array and non-structured params get -32600, and params of the wrong shape get -32602. The
    // notification with bad params gets no reply.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0]["error"]["code"], -32700);
    EXPECT_TRUE(messages[0]["id"].is_null());
    EXPECT_EQ(messages[1]["error"]["code"], -32600);
    EXPECT_EQ((*response_to(messages, 7))["error"]["code"], -32602);
    EXPECT_EQ((*response_to(messages, 8))["error"]["code"], -32600);
}

TEST(LspSession, ARequestCancelledInTheSameBatchIsNotRun) {
    Client client;
    client.initialize();
    client.send_batch({json{{"jsonrpc", "2.0"},
                            {"id", 9},
                            {"method", "textDocument/documentSymbol"},
                            {"params", {{"textDocument", {{"uri", "file:///nowhere.vlm"}}}}}},
                       json{{"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}, {"params", {{"id", 9}}}}});
    const auto messages = client.take();
    // The cancellation in the same batch stops the request before it runs; it is answered with
    // -32800 rather than run.
    EXPECT_EQ((*response_to(messages, 9))["error"]["code"], -32800);
}

TEST(LspSession, DiagnosticsFollowEachVersionOfTheSource) {
    const TempDir dir("lsp-session");
    write_file(dir / "input.vlm", good_source);
    Client client;
    client.initialize();

    // Line 8 ("First paragraph. ") gets a trailing space: the parser's error.
    std::string broken = good_source;
    broken.insert(broken.find("paragraph.") + 10, " ");
    client.open(dir / "input.vlm", broken, 1);
    auto published = diagnostics_for(client.take(), dir / "input.vlm");
    ASSERT_TRUE(published);
    EXPECT_EQ((*published)["version"], 1);
    ASSERT_EQ((*published)["diagnostics"].size(), 1u);
    const json& error = (*published)["diagnostics"][0];
    EXPECT_EQ(error["range"]["start"]["line"], 7);
    // Severity 1 is an error. The published version is the one the document was opened or changed
    // with.
    EXPECT_EQ(error["severity"], 1);
    EXPECT_EQ(error["code"], "source");
    EXPECT_EQ(error["source"], "vellumo");

    // An incremental edit removes the space: the error goes.
    const json change = {{"range",
                          {{"start", {{"line", 7}, {"character", 16}}}, {"end", {{"line", 7}, {"character", 17}}}}},
                         {"text", ""}};
    client.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", uri_from_path(dir / "input.vlm")}, {"version", 2}}},
                   {"contentChanges", json::array({change})}});
    published = diagnostics_for(client.take(), dir / "input.vlm");
    ASSERT_TRUE(published);
    EXPECT_EQ((*published)["version"], 2);
    EXPECT_TRUE((*published)["diagnostics"].empty()) << published->dump();

    // The disk was never written: the editor's text won.
    EXPECT_EQ(test_support::read_file(dir / "input.vlm"), good_source);
}

#ifndef _WIN32
// An editor may name the project through a symbolic link; the build resolves it.
TEST(LspSession, EditsThroughALinkedDirectoryStillCheckAnew) {
    const TempDir dir("lsp-linked");
    std::filesystem::create_directories(dir / "real");
    write_file(dir / "real" / "input.vlm", good_source);
    std::filesystem::create_directory_symlink(dir / "real", dir / "link");
    Client client;
    client.initialize();
    const auto source = dir / "link" / "input.vlm";
    client.open(source, good_source, 1);
    ASSERT_TRUE(diagnostics_for(client.take(), source));
    // An empty range at character 16 inserts the trailing space, so version 2 must bring back
    // exactly one error even though the document's URI goes through the link.
    const json change = {{"range",
                          {{"start", {{"line", 7}, {"character", 16}}}, {"end", {{"line", 7}, {"character", 16}}}}},
                         {"text", " "}};
    client.notify("textDocument/didChange", {{"textDocument", {{"uri", uri_from_path(source)}, {"version", 2}}},
                                             {"contentChanges", json::array({change})}});
    const auto published = diagnostics_for(client.take(), source);
    ASSERT_TRUE(published);
    EXPECT_EQ((*published)["version"], 2);
    EXPECT_EQ((*published)["diagnostics"].size(), 1u);
}
#endif

TEST(LspSession, ASidecarFileCreatedAfterTheSourceWasOpenedJoinsItsProject) {
    const TempDir dir("lsp-new-sidecar");
    write_file(dir / "input.vlm", good_source);
    Client client;
    client.initialize();
    client.open(dir / "input.vlm", good_source);
    client.take();

    std::filesystem::create_directories(dir / "SIDECAR");
    std::string bad = sidecar_text;
    // Section "7" does not exist in the source. The non-empty diagnostics show that the new
    // sidecar was checked against the source opened before it.
    bad.replace(bad.find("\"1\""), 3, "\"7\"");
    write_file(dir / "SIDECAR" / "sidecar.yaml", bad);
    client.open(dir / "SIDECAR" / "sidecar.yaml", bad);
    const auto published = diagnostics_for(client.take(), dir / "SIDECAR" / "sidecar.yaml");
    ASSERT_TRUE(published);
    EXPECT_FALSE((*published)["diagnostics"].empty());
}

TEST(LspSession, SidecarProblemsAreShownAtTheirEntryAndFollowTheSource) {
    const TempDir dir("lsp-sidecar");
    write_file(dir / "input.vlm", good_source);
    std::filesystem::create_directories(dir / "SIDECAR");
    write_file(dir / "SIDECAR" / "sidecar.yaml", sidecar_text);
    Client client;
    client.initialize();

    // An entry that targets a section the source does not have.
    std::string bad = sidecar_text;
    bad.replace(bad.find("\"1\""), 3, "\"7\"");
    client.open(dir / "SIDECAR" / "sidecar.yaml", bad);
    auto published = diagnostics_for(client.take(), dir / "SIDECAR" / "sidecar.yaml");
    ASSERT_TRUE(published);
    ASSERT_FALSE((*published)["diagnostics"].empty());
    EXPECT_EQ((*published)["diagnostics"][0]["range"]["start"]["line"], 1);  // "  - type: admonition"
    EXPECT_EQ((*published)["diagnostics"][0]["severity"], 1);

    // The source, opened with a section 7, makes the entry good.
    client.open(dir / "input.vlm", good_source + "\n7. Seventh\n\nText.\n");
    published = diagnostics_for(client.take(), dir / "SIDECAR" / "sidecar.yaml");
    ASSERT_TRUE(published);
    EXPECT_TRUE((*published)["diagnostics"].empty()) << published->dump();

    // Closing both clears what the server published.
    client.notify("textDocument/didClose", {{"textDocument", {{"uri", uri_from_path(dir / "input.vlm")}}}});
    client.notify("textDocument/didClose",
                  {{"textDocument", {{"uri", uri_from_path(dir / "SIDECAR" / "sidecar.yaml")}}}});
    const auto messages = client.take();
    // Each closed document gets a final, empty publication.
    for (const auto& path : {dir / "input.vlm", dir / "SIDECAR" / "sidecar.yaml"}) {
        published = diagnostics_for(messages, path);
        ASSERT_TRUE(published);
        EXPECT_TRUE((*published)["diagnostics"].empty());
    }
}

}  // namespace
}  // namespace vellumo::cli::lsp
