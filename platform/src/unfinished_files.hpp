#pragma once

// The named new files of replacements in progress: their names, and their
// removal when the write is dropped or the process is interrupted.

#include <filesystem>

#ifndef _WIN32
#include <signal.h>
#endif

namespace vellumo::file_io {

// A hidden name beside `target` for its new file, unlikely to be taken: each
// attempt gives another, and creation is exclusive, so a taken name only
// costs another try.
std::filesystem::path new_file_name(const std::filesystem::path& target, unsigned attempt);

// How many names a replacement tries before it gives up.
constexpr unsigned new_file_name_attempts = 100;

// Where an interrupt finds the name of an unfinished file.
struct UnfinishedSlot;

// A new file beside the target, registered for removal on interrupt, and
// removed when it is dropped before it took the target's place.
class UnfinishedFile {
public:
    explicit UnfinishedFile(std::filesystem::path path);
    ~UnfinishedFile();
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The file has its final name: nothing is left to remove.
    void complete() { completed_ = true; }

private:
    std::filesystem::path path_;
    UnfinishedSlot* slot_ = nullptr;
    bool completed_ = false;
};

#ifndef _WIN32

// Holds back the signals that end the process through its clean-up for its
// lifetime; they are delivered when it ends.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t previous_;
};

#endif

}  // namespace vellumo::file_io
