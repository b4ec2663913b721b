// The named new files of replacements in progress, and their removal when the
// process is interrupted. Files without a name (see new_file_posix.cpp) need
// none of this: they vanish with the process however it ends.

#include "unfinished_files.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <system_error>

#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/windows_api.hpp"

#ifndef _WIN32
#include <pthread.h>
#include <unistd.h>
#endif

namespace vellumo::file_io {

namespace fs = std::filesystem;

#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif

// The names of unfinished files, kept where an interrupt handler can reach
// them without allocating: the program writes a few files at a time, so a few
// slots are plenty; a path that does not fit is simply not cleaned up. A slot
// is claimed, then filled, then marked ready: the handler only reads a ready
// slot, so it never sees half a name.
struct UnfinishedSlot {
    enum : int { vacant, filling, ready };
    std::atomic<int> state{vacant};
    NativeChar path[4096]{};
};

namespace {

UnfinishedSlot unfinished_slots[4];

static_assert(std::atomic<int>::is_always_lock_free, "the interrupt handler reads the slots' states");

UnfinishedSlot* claim_slot(const fs::path::string_type& native) {
    if (native.size() >= std::size(unfinished_slots[0].path)) return nullptr;
    for (UnfinishedSlot& slot : unfinished_slots) {
        int expected = UnfinishedSlot::vacant;
        if (!slot.state.compare_exchange_strong(expected, UnfinishedSlot::filling)) continue;
        std::copy(native.begin(), native.end(), slot.path);
        slot.path[native.size()] = 0;
        slot.state.store(UnfinishedSlot::ready);
        return &slot;
    }
    return nullptr;
}

void remove_unfinished_files() {
    for (UnfinishedSlot& slot : unfinished_slots) {
        if (slot.state.load() != UnfinishedSlot::ready) continue;
#ifdef _WIN32
        DeleteFileW(slot.path);
#else
        ::unlink(slot.path);
#endif
    }
}

}  // namespace

fs::path new_file_name(const fs::path& target, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".vellumo-%08llx.tmp",
                  (ticks * 2654435761ULL + counter++ * 40503ULL + attempt) & 0xFFFFFFFFULL);
    // The target's name is shortened so that the new name stays within name length limits.
    auto name = target.filename().native();
    if (name.size() > 160) name.resize(160);
    fs::path result = target.parent_path();
    result /= fs::path(fs::path::string_type(1, '.') + name) += suffix;
    return result;
}

UnfinishedFile::UnfinishedFile(fs::path path) : path_(std::move(path)), slot_(claim_slot(path_.native())) {}

UnfinishedFile::~UnfinishedFile() {
    if (!completed_) {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    if (slot_) slot_->state.store(UnfinishedSlot::vacant);
}

#ifdef _WIN32

namespace {

BOOL WINAPI remove_unfinished_on_console_event(DWORD) {
    remove_unfinished_files();
    return FALSE;  // the default handler then ends the process
}

}  // namespace

void remove_unfinished_writes_on_interrupt() { SetConsoleCtrlHandler(remove_unfinished_on_console_event, TRUE); }

#else

namespace {

// The signals whose default action ends the process and that a user or a
// supervisor sends to stop it; SIGKILL cannot be caught at all.
constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

void remove_unfinished_on_signal(int signal_number) {
    remove_unfinished_files();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

}  // namespace

InterruptsHeld::InterruptsHeld() {
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int signal_number : interrupt_signals) sigaddset(&interrupts, signal_number);
    pthread_sigmask(SIG_BLOCK, &interrupts, &previous_);
}

InterruptsHeld::~InterruptsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void remove_unfinished_writes_on_interrupt() {
    for (const int signal_number : interrupt_signals) {
        // A signal the program was started ignoring (a background job's
        // SIGINT, nohup's SIGHUP) stays ignored.
        if (std::signal(signal_number, remove_unfinished_on_signal) == SIG_IGN) std::signal(signal_number, SIG_IGN);
    }
    // A file size limit ends a write with an error ("File too large") that the
    // program reports and cleans up after, instead of killing it mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
}

#endif

}  // namespace vellumo::file_io
