#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumo {

// What a failure is about, for the callers that act on it rather than print
// it: a preview that waits for a fix, an editor that places the problem.
// Wrapping keeps the kind of the error wrapped.
enum class ErrorKind : std::uint8_t {
    unclassified,
    usage,        // the command line asks for something impossible
    input_file,   // a file to read is missing, unreadable or not UTF-8
    not_a_file,   // a path to read names a directory, a named pipe, a device or a socket
    source_rule,  // the TEXT source breaks a rule of the format
    sidecar,      // the SIDECAR file breaks a rule
    output_file,  // an output cannot be written, or would overwrite an input
    sandbox,      // --sandbox refused a file
    limit,        // a size, depth or count limit was reached
};

// A failure as a value: one message plus the chain of causes, outermost first.
// Context is added by wrapping, which turns the wrapped error into the first cause.
struct Error {
    std::string message;
    std::vector<std::string> causes;
    ErrorKind kind = ErrorKind::unclassified;

    Error() = default;
    explicit Error(std::string msg) : message(std::move(msg)) {}
    Error(std::string msg, std::vector<std::string> chain) : message(std::move(msg)), causes(std::move(chain)) {}
    // An error of `error_kind`, made where the failure is found.
    Error(ErrorKind error_kind, std::string_view msg) : message(msg), kind(error_kind) {}

    // Returns a new error whose message is `context` and whose causes are this
    // error's message followed by its own causes.
    [[nodiscard]] Error wrap(std::string context) const&;
    [[nodiscard]] Error wrap(std::string context) &&;

    // This error, of `new_kind`.
    [[nodiscard]] Error with_kind(ErrorKind new_kind) && {
        kind = new_kind;
        return std::move(*this);
    }

    friend bool operator==(const Error&, const Error&) = default;
};

template <typename T>
using Result = std::expected<T, Error>;

// Shorthand for `return fail("...")` in functions returning Result<T>.
[[nodiscard]] inline std::unexpected<Error> fail(std::string message) {
    return std::unexpected<Error>(Error(std::move(message)));
}
[[nodiscard]] inline std::unexpected<Error> fail(Error error) { return std::unexpected<Error>(std::move(error)); }
// The same, for an error of `kind`: `return fail(ErrorKind::usage, text)`.
[[nodiscard]] inline std::unexpected<Error> fail(ErrorKind kind, std::string_view message) {
    return std::unexpected<Error>(Error(kind, message));
}

// Hands a failed result's error on, unchanged, from a function whose own
// result may hold another type: `if (!x) return forward_error(std::move(x));`.
// `failed` must hold an error.
template <typename T>
[[nodiscard]] std::unexpected<Error> forward_error(Result<T>&& failed) {
    return std::unexpected<Error>(std::move(failed).error());
}

// Hands a failed result's error on wrapped in `context`, which becomes the
// message while the error becomes its first cause (see Error::wrap).
template <typename T>
[[nodiscard]] std::unexpected<Error> forward_error(Result<T>&& failed, std::string context) {
    return std::unexpected<Error>(std::move(failed).error().wrap(std::move(context)));
}

// The report that the command line prints for a failure, ending with a line feed:
// "Error: " and the message; with causes, a blank line, "Caused by:" and the causes.
std::string format_error_report(const Error& error);

}  // namespace vellumo
