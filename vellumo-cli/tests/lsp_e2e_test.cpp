// `vellumo-cli lsp` as an editor starts it: a scripted session on standard
// input, the framed answers on standard output, and the exit status.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "vellumo/test_support/program_runner.hpp"
#include "vellumo/test_support/temp_dir.hpp"

namespace vellumo {
namespace {

using nlohmann::json;
using test_support::run_program;
using test_support::run_program_with_input;
using test_support::TempDir;

std::string framed(const json& message) {
    const std::string body = message.dump();
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

json request(int id, const std::string& method, json params = json::object()) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

json notification(const std::string& method, json params = json::object()) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

const std::string initialize =
    framed(request(1, "initialize", {{"capabilities", json::object()}})) + framed(notification("initialized"));
const std::string shutdown_and_exit = framed(request(99, "shutdown")) + framed(notification("exit"));

// The messages of the server's output, which must be framed throughout.
std::vector<json> messages_of(const std::string& out) {
    std::vector<json> messages;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t header_end = out.find("\r\n\r\n", at);
        EXPECT_NE(header_end, std::string::npos) << out.substr(at, 80);
        if (header_end == std::string::npos) break;
        const std::string header = out.substr(at, header_end - at);
        EXPECT_TRUE(header.starts_with("Content-Length: ")) << header;
        const std::size_t length = std::stoul(header.substr(16));
        messages.push_back(json::parse(out.substr(header_end + 4, length)));
        at = header_end + 4 + length;
    }
    return messages;
}

TEST(LspProgram, ASessionOnTheSampleProject) {
    const TempDir dir("lsp-e2e");
    ASSERT_EQ(run_program({"init", "project"}, dir.path()).status, 0);
    const std::filesystem::path source = std::filesystem::canonical(dir / "project" / "input.vlm");
    std::string text = test_support::read_file(source);
    // A trailing space on the line of the first paragraph: the parser's error there.
    const std::size_t first_paragraph = text.find("This document demonstrates");
    ASSERT_NE(first_paragraph, std::string::npos);
    const std::size_t line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + first_paragraph, '\n'));
    text.insert(text.find('\n', first_paragraph), " ");

    std::string uri = "file://" + source.generic_string();
#ifdef _WIN32
    uri = "file:///" + source.generic_string();
#endif
    const std::string input =
        initialize +
        framed(notification("textDocument/didOpen",
                            {{"textDocument",
                              {{"uri", uri}, {"languageId", "vellumo"}, {"version", 3}, {"text", text}}}})) +
        framed(request(2, "textDocument/formatting",
                       {{"textDocument", {{"uri", uri}}}, {"options", {{"tabSize", 4}, {"insertSpaces", true}}}})) +
        shutdown_and_exit;
    const auto run = run_program_with_input({"lsp"}, dir.path(), input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const auto messages = messages_of(run.out);

    bool saw_error = false;
    bool saw_formatting = false;
    for (const json& m : messages) {
        if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri) {
            EXPECT_EQ(m["params"]["version"], 3);
            for (const json& d : m["params"]["diagnostics"]) {
                if (d["code"] == "source" && d["range"]["start"]["line"] == line) saw_error = true;
            }
        }
        if (m.contains("id") && m["id"] == 2) {
            // The one edit removes the trailing space.
            ASSERT_EQ(m["result"].size(), 1u) << m.dump();
            EXPECT_EQ(m["result"][0]["range"]["start"]["line"], line);
            EXPECT_EQ(m["result"][0]["newText"], "");
            saw_formatting = true;
        }
    }
    EXPECT_TRUE(saw_error) << run.out;
    EXPECT_TRUE(saw_formatting) << run.out;
}

// Whatever arrives, the server ends with a status and well-framed output.
TEST(LspProgram, EndsCleanlyOnAnyInput) {
    struct Case {
        std::string name;
        std::string input;
        int status;
        std::size_t responses;  // messages with an id
    };
    const std::vector<Case> cases = {
        {"empty input", "", 1, 0},
        {"exit without shutdown", initialize + framed(notification("exit")), 1, 1},
        {"shutdown and exit", initialize + shutdown_and_exit, 0, 2},
        {"input ends after shutdown", initialize + framed(request(99, "shutdown")), 0, 2},
        {"input ends inside a body", initialize + "Content-Length: 50\r\n\r\n{}", 1, 1},
        {"header without length", initialize + "Content-Type: x\r\n\r\n{}" + shutdown_and_exit, 1, 1},
        {"length over the limit", initialize + "Content-Length: 99999999999\r\n\r\n" + shutdown_and_exit, 1, 1},
        {"endless header", initialize + std::string(100000, 'x'), 1, 1},
        {"body that is no JSON", initialize + "Content-Length: 3\r\n\r\n{{{" + shutdown_and_exit, 0, 3},
        {"request before initialize", framed(request(5, "textDocument/hover")) + initialize + shutdown_and_exit, 0, 3},
    };
    const TempDir dir("lsp-e2e-input");
    for (const Case& c : cases) {
        const auto run = run_program_with_input({"lsp"}, dir.path(), c.input);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.err, "") << c.name;
        std::size_t responses = 0;
        for (const json& m : messages_of(run.out)) responses += m.contains("id") ? 1 : 0;
        EXPECT_EQ(responses, c.responses) << c.name << "\n" << run.out;
    }
}

TEST(LspProgram, HelpNamesTheCommand) {
    const TempDir dir("lsp-e2e-help");
    const auto run = run_program({"lsp", "--help"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Language Server Protocol"), std::string::npos);
    EXPECT_EQ(run_program({"lsp", "--stdio", "--bogus"}, dir.path()).status, 2);
}

}  // namespace
}  // namespace vellumo
