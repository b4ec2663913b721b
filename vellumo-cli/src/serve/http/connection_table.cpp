/*
 * Keeps, for each connection still waiting for its head, its client, when it was accepted and when
 * its first byte came, with a count of connections per client. admit keeps the per-client and
 * total caps by evicting before it inserts; expire and next_deadline scan every entry, and remove
 * keeps the counts equal to the entries.
 */
#include "serve/http/connection_table.hpp"

namespace vellumo::cli::serve::http {

std::vector<ConnectionTable::Id> ConnectionTable::admit(Id id, const std::string& client, time_point now) {
    std::vector<Id> closed;
    if (per_client_[client] >= limits_.max_per_client) {
        if (const auto oldest = oldest_of(client)) closed.push_back(*oldest);
    }
    for (const Id gone : closed) remove(gone);
    // Evicts until a place is free, each time the busiest client's oldest: with a cap of 256 and
    // 256 held, one goes.
    while (!entries_.empty() && entries_.size() >= limits_.max_total) {
        const auto oldest = oldest_of(busiest_client());
        if (!oldest) break;
        closed.push_back(*oldest);
        remove(*oldest);
    }
    entries_[id] = Entry{client, now, std::nullopt};
    ++per_client_[client];
    return closed;
}

void ConnectionTable::note_bytes(Id id, time_point now) {
    const auto found = entries_.find(id);
    if (found != entries_.end() && !found->second.first_byte) found->second.first_byte = now;
}

void ConnectionTable::remove(Id id) {
    const auto found = entries_.find(id);
    if (found == entries_.end()) return;
    const auto count = per_client_.find(found->second.client);
    // Zero counts are erased, so per_client_ holds only clients that have connections.
    if (--count->second == 0) per_client_.erase(count);
    entries_.erase(found);
}

std::vector<ConnectionTable::Id> ConnectionTable::expire(time_point now) {
    std::vector<Id> expired;
    for (const auto& [id, entry] : entries_)
        if (now >= deadline(entry)) expired.push_back(id);
    // Removed after the scan, since erasing inside it would invalidate the loop's iterator.
    for (const Id id : expired) remove(id);
    return expired;
}

std::optional<ConnectionTable::time_point> ConnectionTable::next_deadline() const {
    std::optional<time_point> next;
    for (const auto& [id, entry] : entries_)
        if (!next || deadline(entry) < *next) next = deadline(entry);
    return next;
}

std::optional<ConnectionTable::Id> ConnectionTable::oldest() const {
    if (entries_.empty()) return std::nullopt;
    return entries_.begin()->first;
}

ConnectionTable::time_point ConnectionTable::deadline(const Entry& entry) const {
    // With the defaults, accepted at 0 s and first byte at 8 s gives a deadline at 13 s; with no
    // byte yet, 10 s.
    if (entry.first_byte) return *entry.first_byte + limits_.head_deadline;
    return entry.accepted + limits_.idle_deadline;
}

std::optional<ConnectionTable::Id> ConnectionTable::oldest_of(const std::string& client) const {
    for (const auto& [id, entry] : entries_)
        if (entry.client == client) return id;
    return std::nullopt;
}

std::string ConnectionTable::busiest_client() const {
    std::string busiest;
    std::size_t most = 0;
    for (const auto& [client, count] : per_client_) {
        // Strict >: on a tie, the client first in name order wins.
        if (count > most) {
            most = count;
            busiest = client;
        }
    }
    return busiest;
}

}  // namespace vellumo::cli::serve::http
