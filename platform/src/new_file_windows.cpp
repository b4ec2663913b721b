// The new file of a replacement on Windows: a hidden file beside the target,
// moved over it at the end.

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "file_kind.hpp"
#include "new_file.hpp"
#include "unfinished_files.hpp"
#include "vellumo/internal/file_io.hpp"
#include "vellumo/internal/windows_api.hpp"

namespace vellumo::file_io {

namespace fs = std::filesystem;

// fd is -1 once the descriptor is closed; name holds the hidden file's path and removes that file
// when it is destroyed without being completed.
struct NewFile::State {
    fs::path target;
    int fd = -1;
    std::unique_ptr<UnfinishedFile> name;
};

namespace {

[[nodiscard]] Result<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // Each _write is capped at 1 GiB (1 << 30) so the count fits in unsigned; a 3 GiB buffer
        // goes in three chunks, and a short write just loops on the rest.
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
        clear_failure();
        const int n = _write(fd, bytes.data(), chunk);
        if (n <= 0) return fail(last_failure());
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

}  // namespace

Result<NewFile> NewFile::create(const fs::path& target, NewFileChoice) {
    auto state = std::make_unique<State>();
    state->target = target;
    // _O_EXCL makes an existing name fail with EEXIST, which moves on to the next name; any other
    // error ends creation at once.
    for (unsigned attempt = 0; attempt < new_file_name_attempts && state->fd < 0; ++attempt) {
        const fs::path candidate = new_file_name(target, attempt);
        clear_failure();
        state->fd = _wopen(candidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (state->fd >= 0)
            state->name = std::make_unique<UnfinishedFile>(candidate);
        else if (errno != EEXIST)
            return fail(last_failure());
    }
    // Every attempted name already existed.
    if (state->fd < 0) return fail(os_error_text(EEXIST));
    NewFile file;
    file.state_ = std::move(state);
    return file;
}

NewFile::NewFile() = default;
NewFile::NewFile(NewFile&&) noexcept = default;
NewFile& NewFile::operator=(NewFile&&) noexcept = default;

NewFile::~NewFile() {
    // The file itself is removed by its UnfinishedFile.
    if (state_ && state_->fd >= 0) _close(state_->fd);
}

NewFileKind NewFile::kind() const { return NewFileKind::named; }

// state_ must be set, so never on a default-constructed or moved-from NewFile.
Result<void> NewFile::write(std::string_view bytes) { return write_all(state_->fd, bytes); }

Result<void> NewFile::put_in_place() {
    State& state = *state_;
    clear_failure();
    // fd becomes -1 before closing, so the destructor never closes it a second time, even if this
    // close fails.
    if (_close(std::exchange(state.fd, -1)) != 0) return fail(last_failure());
    clear_failure();
    // On success, complete() keeps the UnfinishedFile from removing the path.
    if (!MoveFileExW(state.name->path().c_str(), state.target.c_str(), MOVEFILE_REPLACE_EXISTING))
        return fail(last_failure());
    state.name->complete();
    return {};
}

}  // namespace vellumo::file_io

#endif
