#include "serve/stop_signals.hpp"

#include <pthread.h>
#include <unistd.h>

#include <initializer_list>

namespace vellumo::cli::serve {

StopSignals::StopSignals() {
    sigemptyset(&set_);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set_, signal_number);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
}

int StopSignals::wait() const {
    int signal_number = 0;
    while (sigwait(&set_, &signal_number) != 0) {
    }
    return signal_number;
}

void StopSignals::raise_stop() { ::kill(::getpid(), SIGTERM); }

}  // namespace vellumo::cli::serve
