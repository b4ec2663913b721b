#pragma once

// The connections whose request head has not arrived yet, with their
// deadlines and the caps on how many there may be. No thread waits for
// them: they hold a place in this table only, and a full table makes room by
// letting go of the oldest connection of the client that holds the most
// (a browser's request comes whole at once, so the oldest waiting ones are
// the idle and the slow), so a new connection is always taken in.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vellumo::cli::serve::http {

struct ConnectionLimits {
    // From a connection's first byte to the end of its request head.
    std::chrono::steady_clock::duration head_deadline = std::chrono::seconds(5);
    // How long a connection may stay open without sending anything.
    std::chrono::steady_clock::duration idle_deadline = std::chrono::seconds(10);
    std::size_t max_per_client = 64;
    std::size_t max_total = 256;
};

class ConnectionTable {
public:
    using Id = std::uint64_t;
    using time_point = std::chrono::steady_clock::time_point;

    explicit ConnectionTable(ConnectionLimits limits = {}) : limits_(limits) {}

    // Takes in connection `id` from `client`; returns the connections to
    // close to make room for it (already left out of the table).
    std::vector<Id> admit(Id id, const std::string& client, time_point now);
    // The connection sent bytes: its head deadline starts with the first.
    void note_bytes(Id id, time_point now);
    void remove(Id id);
    // The connections past their deadline (left out of the table), oldest first.
    std::vector<Id> expire(time_point now);
    // When the next deadline falls, if any connection is waiting.
    std::optional<time_point> next_deadline() const;
    // The oldest connection of all, to let go of when the process runs short.
    std::optional<Id> oldest() const;

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string client;
        time_point accepted;
        std::optional<time_point> first_byte;
    };
    time_point deadline(const Entry& entry) const;
    std::optional<Id> oldest_of(const std::string& client) const;
    std::string busiest_client() const;

    ConnectionLimits limits_;
    std::map<Id, Entry> entries_;  // ids grow with time: the first is the oldest
    std::map<std::string, std::size_t> per_client_;
};

}  // namespace vellumo::cli::serve::http
