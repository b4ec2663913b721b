#pragma once

// Internal to the project's libraries and tests; not installed.
//
// The read loop behind every whole-file read. It trusts the size that the
// system reported when the file was opened and never takes more: a file in
// /proc or /sys reports 0 bytes and may yield the whole address space, and a
// file that someone appends to while it is read would otherwise never end.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vellumo/error.hpp"
#include "vellumo/internal/messages.hpp"

namespace vellumo::file_io {

// A destination that can be read into in place: `room(count)` makes room for
// `count` more bytes and gives where they go, `commit(count)` keeps that many.
template <typename Bytes>
concept ReadInPlace = requires(Bytes& bytes, std::size_t count) {
    { bytes.room(count) } -> std::same_as<char*>;
    bytes.commit(count);
};

// Reads through `read_some(buffer, count)`, which returns Result<std::size_t>
// with 0 at the end, into `bytes` (with append(const char*, std::size_t)), a
// file that reported `size` bytes. Keeps no more than `size` bytes: a file
// that yields more fails as soon as one buffer shows it. Whole buffers are
// asked for, as some files of /proc refuse reads of a few bytes. A file that
// yields less (it shrank, or sysfs rounds sizes up) is read as far as it goes.
// A destination that reads in place takes the reported size without a copy
// through the buffer, which then only shows the end.
template <typename ReadSome, typename Bytes>
[[nodiscard]] Result<void> read_reported_size(std::uint64_t size, const ReadSome& read_some, Bytes& bytes) {
    std::uint64_t total = 0;
    if constexpr (ReadInPlace<Bytes>) {
        while (total < size) {
            const auto wanted = static_cast<std::size_t>(size - total);
            Result<std::size_t> count = read_some(bytes.room(wanted), wanted);
            if (!count) return forward_error(std::move(count));
            if (*count == 0) return {};
            bytes.commit(*count);
            total += *count;
        }
    }
    char buffer[1 << 16];
    while (true) {
        Result<std::size_t> count = read_some(buffer, sizeof buffer);
        if (!count) return forward_error(std::move(count));
        if (*count == 0) return {};
        total += *count;
        // A file that reported 0 bytes but yields some (procfs, sysfs) is not
        // a file of stored bytes; one that reported more grew while it was read.
        if (total > size && size == 0) return fail(ErrorKind::not_a_file, messages::files::not_regular);
        if (total > size) return fail(ErrorKind::input_file, messages::files::file_grew);
        bytes.append(buffer, *count);
    }
}

}  // namespace vellumo::file_io
