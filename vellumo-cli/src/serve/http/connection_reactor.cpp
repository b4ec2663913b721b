/*
 * Runs the one polling loop that takes connections in and collects their request heads. Each
 * round, step polls the listener and every pending socket, reads what arrived, closes connections
 * past their deadline, then accepts new ones. A finished head is parsed and handed with its socket
 * to the request queue; a refused connection gets a short status answer. pending_ holds each id's
 * socket and the bytes read so far, and table_ holds the same ids with their deadlines and caps,
 * so every removal goes through both, as in drop.
 */
#include "serve/http/connection_reactor.hpp"

#include <algorithm>
#include <new>
#include <vector>

#include "serve/http/response.hpp"

namespace vellumo::cli::serve::http {

namespace {

using clock = std::chrono::steady_clock;

// The longest poll: how soon a stop is noticed.
constexpr auto longest_wait = std::chrono::milliseconds(100);
// Connections taken in per round, so that reading keeps up with accepting.
constexpr int accepts_per_round = 64;

// Sent when the queue will not take a request; Retry-After asks the client to come back after one
// second.
std::string busy_response() {
    return text_response(503, "The preview server is busy; try again in a moment.\n", {{"Retry-After", "1"}});
}

}  // namespace

void refuse(Socket& socket, const std::string& response) {
    send_some(socket, response);
    socket.shutdown_sending();
    socket.close();
}

ConnectionReactor::ConnectionReactor(const Socket& listener, RequestQueue& queue, const std::atomic<bool>& stopping,
                                     ConnectionLimits limits, HeadLimits head_limits)
    : listener_(listener), queue_(queue), stopping_(stopping), head_limits_(head_limits), table_(limits) {}

bool ConnectionReactor::run() {
    while (!stopping_.load()) {
        try {
            if (!step()) return false;
        } catch (const std::bad_alloc&) {
            // Letting go of every waiting connection gives their memory back;
            // their clients may ask again.
            pending_.clear();
            // Each removal makes the next id the oldest, so the loop ends only when the table is
            // empty.
            for (auto id = table_.oldest(); id; id = table_.oldest()) table_.remove(*id);
        }
    }
    return true;
}

bool ConnectionReactor::step() {
    const time_point start = clock::now();
    std::vector<PollEntry> entries;
    std::vector<ConnectionTable::Id> ids;
    entries.reserve(pending_.size() + 1);
    // While accepting, the listener is the first poll entry and ids lines up with the entries
    // after it; while paused, ids lines up from the first entry.
    const bool accepting = start >= accept_paused_until_;
    if (accepting) entries.push_back(PollEntry{listener_.native(), true, false});
    for (const auto& [id, pending] : pending_) {
        entries.push_back(PollEntry{pending.socket.native(), true, false});
        ids.push_back(id);
    }
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(longest_wait);
    if (const auto deadline = table_.next_deadline()) {
        const auto until = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - start);
        // The cast to milliseconds rounds down, so 1 ms is added to make poll wake after the
        // deadline rather than just before it: 4.7 ms away gives 4 + 1 = 5 ms. A deadline already
        // past clamps to 0, and none waits past 100 ms.
        wait = std::clamp(until + std::chrono::milliseconds(1), std::chrono::milliseconds(0), wait);
    }
    poll_sockets(entries, wait);

    const time_point now = clock::now();
    const std::size_t first_pending = accepting ? 1 : 0;
    if (accepting && entries.front().failed) return false;
    // A read may drop or hand on its connection; an id already gone from pending_ is skipped
    // inside read_from.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (entries[first_pending + i].readable) read_from(ids[i], now);
    // Expired connections leave the table before accepting, so their places are free when admit
    // checks the caps.
    close_expired(now);
    if (accepting && entries.front().readable) accept_waiting(now);
    return true;
}

void ConnectionReactor::accept_waiting(time_point now) {
    for (int i = 0; i < accepts_per_round; ++i) {
        AcceptOutcome outcome = accept_connection(listener_);
        if (outcome.out_of_resources) {
            // No descriptor left: the oldest waiting connection makes room,
            // or, with none waiting, accepting rests a moment.
            if (const auto oldest = table_.oldest()) {
                // Dropping it and trying again spends one of this round's 64 turns.
                drop(*oldest);
                continue;
            }
            // Leaves the listener out of the poll for 100 ms, so a listener that stays readable
            // with no descriptor to spare does not spin the loop.
            accept_paused_until_ = now + longest_wait;
            return;
        }
        if (!outcome.accepted) return;
        const ConnectionTable::Id id = next_id_++;
        // admit may evict older connections to keep its caps; their Pending entries are erased
        // here so that both maps keep the same ids.
        for (const ConnectionTable::Id closed : table_.admit(id, outcome.accepted->peer, now)) pending_.erase(closed);
        pending_.emplace(id, Pending{std::move(outcome.accepted->socket), std::move(outcome.accepted->peer), {}});
    }
}

void ConnectionReactor::read_from(ConnectionTable::Id id, time_point now) {
    const auto found = pending_.find(id);
    if (found == pending_.end()) return;
    Pending& pending = found->second;
    char buffer[4096];
    while (true) {
        const IoOutcome received = receive_some(pending.socket, buffer, sizeof(buffer));
        if (received.io == Io::closed) return drop(id);
        if (received.io == Io::would_block) return;
        // Only the first call sets the head deadline's start; later bytes leave it as it is.
        table_.note_bytes(id, now);
        // Only the new bytes and the three before them can complete the blank line.
        const std::size_t search_from = pending.bytes.size() < 3 ? 0 : pending.bytes.size() - 3;
        pending.bytes.append(buffer, received.bytes);
        // head_length measures from search_from, so the sum is the head's size in the whole
        // buffer: with 10 bytes already held, the search starts at 7.
        if (const auto length = head_length(std::string_view(pending.bytes).substr(search_from)))
            return hand_on(id, search_from + *length);
        // Reached only while no complete head is in the buffer: more than max_bytes without the
        // blank line is answered 431.
        if (pending.bytes.size() > head_limits_.max_bytes) {
            refuse(pending.socket, status_response(431));
            return drop(id);
        }
    }
}

void ConnectionReactor::hand_on(ConnectionTable::Id id, std::size_t head_size) {
    Pending& pending = pending_.at(id);
    // Only the first head_size bytes are parsed; bytes read past the head do not go with the
    // request.
    HeadParse parsed = parse_request_head(std::string_view(pending.bytes).substr(0, head_size), head_limits_);
    if (!parsed.head) {
        refuse(pending.socket, status_response(parsed.refusal));
        return drop(id);
    }
    // The socket and client are moved out before drop erases the Pending that holds them.
    ReadyRequest request{std::move(pending.socket), std::move(*parsed.head), std::move(pending.client)};
    drop(id);
    if (!queue_.push(request)) refuse(request.socket, busy_response());
}

void ConnectionReactor::close_expired(time_point now) {
    for (const ConnectionTable::Id id : table_.expire(now)) {
        const auto found = pending_.find(id);
        if (found == pending_.end()) continue;
        // A head begun but not finished in time is told so; an idle connection just ends.
        if (!found->second.bytes.empty()) refuse(found->second.socket, status_response(408));
        pending_.erase(found);
    }
}

void ConnectionReactor::drop(ConnectionTable::Id id) {
    // Erasing an id that either map lacks does nothing, so drop may follow an eviction or an
    // expiry.
    table_.remove(id);
    pending_.erase(id);
}

}  // namespace vellumo::cli::serve::http
