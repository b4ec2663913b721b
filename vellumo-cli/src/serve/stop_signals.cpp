#include "serve/stop_signals.hpp"

#ifdef _WIN32
#include <condition_variable>
#include <mutex>

#include "vellumo/internal/windows_api.hpp"
#else
#include <pthread.h>
#include <unistd.h>

#include <initializer_list>
#endif

namespace vellumo::cli::serve {

#ifdef _WIN32

namespace {

// The console handler runs on a thread of the system's; it can only reach
// the waiting thread through state of the process.
struct StopRequest {
    std::mutex mutex;
    std::condition_variable arrived;
    int signal_number = 0;
};

StopRequest& stop_request() {
    static StopRequest request;
    return request;
}

void request_stop(int signal_number) {
    StopRequest& request = stop_request();
    {
        const std::lock_guard lock(request.mutex);
        if (request.signal_number == 0) request.signal_number = signal_number;
    }
    request.arrived.notify_all();
}

BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT: request_stop(SIGINT); return TRUE;
        default: return FALSE;
    }
}

}  // namespace

StopSignals::StopSignals() { SetConsoleCtrlHandler(on_console_event, TRUE); }

StopSignals::~StopSignals() { SetConsoleCtrlHandler(on_console_event, FALSE); }

int StopSignals::wait() const {
    StopRequest& request = stop_request();
    std::unique_lock lock(request.mutex);
    request.arrived.wait(lock, [&] { return request.signal_number != 0; });
    return request.signal_number;
}

void StopSignals::raise_stop() { request_stop(SIGTERM); }

#else

StopSignals::StopSignals() {
    sigemptyset(&set_);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set_, signal_number);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
}

StopSignals::~StopSignals() = default;

int StopSignals::wait() const {
    int signal_number = 0;
    while (sigwait(&set_, &signal_number) != 0) {}
    return signal_number;
}

void StopSignals::raise_stop() { ::kill(::getpid(), SIGTERM); }

#endif

}  // namespace vellumo::cli::serve
