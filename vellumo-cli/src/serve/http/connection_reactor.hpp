#pragma once

// The one thread that accepts connections and reads their request heads,
// for all of them at once with poll: a connection holds no request thread
// until its head has arrived whole, so slow, idle or half-sent connections
// cannot take the threads that answer the page. Heads past their deadline,
// too large or malformed are refused here; complete ones go to the queue.

#include <atomic>
#include <chrono>
#include <map>
#include <string>

#include "serve/http/connection_table.hpp"
#include "serve/http/request_head.hpp"
#include "serve/http/request_queue.hpp"
#include "serve/http/socket.hpp"

namespace vellumo::cli::serve::http {

class ConnectionReactor {
public:
    ConnectionReactor(const Socket& listener, RequestQueue& queue, const std::atomic<bool>& stopping,
                      ConnectionLimits limits = {}, HeadLimits head_limits = {});

    // Runs until `stopping`; false when the listening socket failed.
    bool run();

private:
    using time_point = std::chrono::steady_clock::time_point;
    struct Pending {
        Socket socket;
        std::string client;
        std::string bytes;
    };

    // One round: waits for sockets or the next deadline, then serves them.
    // False when the listening socket failed.
    bool step();
    void accept_waiting(time_point now);
    void read_from(ConnectionTable::Id id, time_point now);
    void hand_on(ConnectionTable::Id id, std::size_t head_size);
    void close_expired(time_point now);
    void drop(ConnectionTable::Id id);

    const Socket& listener_;
    RequestQueue& queue_;
    const std::atomic<bool>& stopping_;
    HeadLimits head_limits_;
    ConnectionTable table_;
    std::map<ConnectionTable::Id, Pending> pending_;
    ConnectionTable::Id next_id_ = 1;
    time_point accept_paused_until_{};
};

// Sends a short answer as far as the socket takes it at once, then closes:
// a refusal is never waited on.
void refuse(Socket& socket, const std::string& response);

}  // namespace vellumo::cli::serve::http
