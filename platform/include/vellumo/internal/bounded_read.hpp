#pragma once

// Internal to the project's libraries and tests; not installed.
//
// The read loop behind every whole-file read. It trusts the size that the
// system reported when the file was opened and never takes more: a file in
// /proc or /sys reports 0 bytes and may yield the whole address space, and a
// file that someone appends to while it is read would otherwise never end.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vellumo/error.hpp"

namespace vellumo::file_io {

// Why a file that grew while it was read is not used.
inline constexpr std::string_view grown_file_message = "the file grew while it was read";

// Why a file that reported 0 bytes but yields some (procfs, sysfs) is not
// used: it is not a file of stored bytes.
inline constexpr std::string_view unstored_file_message = "not a regular file";

// Reads through `read_some(buffer, count)`, which returns Result<std::size_t>
// with 0 at the end, into `bytes` (with append(const char*, std::size_t)), a
// file that reported `size` bytes. Keeps no more than `size` bytes: a file
// that yields more fails as soon as one buffer shows it. Whole buffers are
// asked for, as some files of /proc refuse reads of a few bytes. A file that
// yields less (it shrank, or sysfs rounds sizes up) is read as far as it goes.
template <typename ReadSome, typename Bytes>
[[nodiscard]] Result<void> read_reported_size(std::uint64_t size, const ReadSome& read_some, Bytes& bytes) {
    char buffer[1 << 16];
    std::uint64_t total = 0;
    while (true) {
        Result<std::size_t> count = read_some(buffer, sizeof buffer);
        if (!count) return forward_error(std::move(count));
        if (*count == 0) return {};
        total += *count;
        if (total > size) return fail(std::string(size == 0 ? unstored_file_message : grown_file_message));
        bytes.append(buffer, *count);
    }
}

}  // namespace vellumo::file_io
