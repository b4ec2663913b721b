#pragma once

// How `serve` learns that it is to stop.
//
// POSIX: SIGINT, SIGTERM or SIGHUP. The signals are blocked in every thread
// (constructed before any thread starts, which all inherit the mask) and
// taken synchronously by wait(), so the handlers that the program installs
// for unfinished writes never run: serve writes no file.
//
// Windows: Ctrl-C, Ctrl-Break or the console closing, through a console
// control handler registered after the program's own (so it is asked first)
// that wakes wait() and reports the event handled.

#include <csignal>

namespace vellumo::cli::serve {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Blocks until a stop arrives; returns its signal number (SIGINT for
    // Ctrl-C and Ctrl-Break on Windows).
    int wait() const;

    // Asks the process to stop, ending wait() from another thread.
    static void raise_stop();

private:
#ifndef _WIN32
    sigset_t set_{};
#endif
};

}  // namespace vellumo::cli::serve
