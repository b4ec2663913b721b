// The editor server on arbitrary bytes as its input: framed or not, JSON or
// not, valid sessions mutated. Whatever arrives, the reader must end or go on
// without a crash, and everything the server sends must be one JSON-RPC
// message that serializes to JSON which reads back.

#include <algorithm>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/frame_reader.hpp"
#include "lsp/rpc.hpp"
#include "lsp/server.hpp"
#include "support/check.hpp"

namespace {

using nlohmann::json;
using vellumo::fuzz::require;
namespace lsp = vellumo::cli::lsp;

void check_sent(const json& message) {
    require(message.is_object() && message.value("jsonrpc", "") == "2.0", "a JSON-RPC 2.0 message");
    const std::string text = lsp::serialize(message);
    require(!json::parse(text, nullptr, false).is_discarded(), "the message reads back as JSON");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    // Small reads, so that frames are cut at every place.
    lsp::FrameReader reader([&](char* buffer, std::size_t wanted) {
        const std::size_t n = std::min({wanted, std::size_t{7}, input.size() - at});
        input.copy(buffer, n, at);
        at += n;
        return n;
    });
    // Files only from inside each project: the URIs are the fuzzer's.
    lsp::Server server(check_sent, {.sandbox = true});
    for (int frames = 0; frames < 64; ++frames) {
        lsp::Frame frame = reader.next();
        if (frame.kind != lsp::Frame::Kind::message) break;
        require(frame.body.size() <= lsp::max_message_bytes, "a message within the limit");
        server.receive(lsp::parse_incoming(frame.body));
        if (server.exit_status()) break;
        if (server.diagnostics_due()) server.publish_diagnostics();
    }
    return 0;
}
