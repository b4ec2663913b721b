#pragma once

// The lock file's records: written from the pins of the current entries, read
// back to compare (see pins.hpp for the format).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fingerprint.hpp"

namespace vellumo::check::pins {

// The part a pinned text plays for its entry, and so its key in the record.
enum class Role { none, after, before, heading, range };

struct LockRecord {
    std::string list;
    std::size_t index = 0;
    std::string type;
    std::optional<std::string> id;
    std::string section;
    std::vector<std::pair<std::string, std::uint64_t>> target;  // the position keys the entry reads, as written
    Role role = Role::none;
    std::vector<Fingerprint> texts;  // one, or first and last of a range; none for Role::none
    friend bool operator==(const LockRecord&, const LockRecord&) = default;
};

// The lock text of `records`, in their order.
std::string lock_text(const std::vector<LockRecord>& records);

// The records of a lock text; none when it is no lock of this version.
std::optional<std::vector<LockRecord>> read_lock_records(std::string_view text);

}  // namespace vellumo::check::pins
