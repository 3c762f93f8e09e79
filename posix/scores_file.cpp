// The scores file on POSIX systems: appended under an fcntl lock, flushed with fsync.

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/system_error.h"
#include "program/locked_file.h"
#include "program/scores_file.h"

namespace fizz {
namespace {

// A place named by the environment counts only when it is absolute; a relative one
// would depend on wherever the game happened to be started.
std::optional<std::string> absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::string(value);
}

std::string failure(const std::string& what) { return what + ": " + lastSystemError(); }

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);  // also releases the lock
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::optional<std::string> scoresFilePath(std::string& problem) {
    if (auto state = absoluteFromEnvironment("XDG_STATE_HOME")) return *state + "/fizzwhistleton/scores";
    if (auto home = absoluteFromEnvironment("HOME")) return *home + "/.local/state/fizzwhistleton/scores";
    problem = "neither XDG_STATE_HOME nor HOME names a folder";
    return std::nullopt;
}

std::optional<std::string> appendScoreLine(const std::string& path, std::string_view line) {
    if (auto problem = makeFoldersFor(path)) return problem;
    const OpenFile file(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (file.fd() < 0) return failure(path);

    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    while (::fcntl(file.fd(), F_SETLKW, &lock) != 0) {
        if (errno != EINTR) return failure(path);
    }
    // A line cut short by a crash keeps its own line; the record starts a new one.
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0) return failure(path);
    std::string record(line);
    if (status.st_size > 0) {
        char last = '\n';
        if (::pread(file.fd(), &last, 1, status.st_size - 1) != 1) return failure(path);
        if (last != '\n') record.insert(record.begin(), '\n');
    }
    if (!writeAll(file.fd(), record) || ::fsync(file.fd()) != 0) return failure(path);
    return std::nullopt;
}

}  // namespace fizz
