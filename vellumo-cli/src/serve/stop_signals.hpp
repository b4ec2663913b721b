#pragma once

// How `serve` learns that it is to stop: SIGINT, SIGTERM or SIGHUP. The
// signals are blocked in every thread (constructed before any thread starts,
// which all inherit the mask) and taken synchronously by wait(), so the
// handlers that the program installs for unfinished writes never run: serve
// writes no file.

#include <csignal>

namespace vellumo::cli::serve {

class StopSignals {
public:
    StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Blocks until one of the signals arrives; returns its number.
    int wait() const;

    // Sends the process the stop signal, ending wait() from another thread.
    static void raise_stop();

private:
    sigset_t set_{};
};

}  // namespace vellumo::cli::serve
