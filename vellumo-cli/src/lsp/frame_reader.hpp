#pragma once

// The protocol's framing: a header of "Name: value" lines ended by an empty
// line, of which Content-Length gives the length of the body that follows.
// Headers and bodies are bounded, so that no input can make the reader hold
// more than one bounded message.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vellumo::cli::lsp {

inline constexpr std::size_t max_message_bytes = 64u << 20;  // 64 MiB
inline constexpr std::size_t max_header_bytes = 8u << 10;

// Reads up to `size` bytes into `buffer`; 0 at the end of the input.
using ByteSource = std::function<std::size_t(char* buffer, std::size_t size)>;

struct Frame {
    enum class Kind {
        message,    // `body` holds one message
        end,        // the input ended between messages
        malformed,  // the framing is broken: no later byte can be trusted
    };
    Kind kind = Kind::end;
    std::string body;  // the message, or what is wrong with the framing
};

class FrameReader {
public:
    explicit FrameReader(ByteSource source) : source_(std::move(source)) {}

    // The next message, the end of the input, or the framing's fault.
    [[nodiscard]] Frame next();

private:
    [[nodiscard]] bool fill();
    [[nodiscard]] Frame read_header(std::size_t& length);

    ByteSource source_;
    std::string buffer_;
    std::size_t start_ = 0;  // the first unread byte of buffer_
    bool ended_ = false;
};

// One message framed for writing.
[[nodiscard]] std::string frame_message(std::string_view body);

}  // namespace vellumo::cli::lsp
