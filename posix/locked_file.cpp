// Files under a lock on POSIX systems: fcntl locks, fdatasync.

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/system_error.h"
#include "program/locked_file.h"

namespace fizz {
namespace {

std::string failure(const std::string& what) { return what + ": " + lastSystemError(); }

// The data on the disk, without waiting for times of access that nobody needs.
int syncData(int fd) {
#if defined(__APPLE__)
    return ::fsync(fd);
#else
    return ::fdatasync(fd);
#endif
}

// Where the system has them, locks of the open file rather than of the process: a lock is
// then held against every other opening, even one in the same process, and closing some
// other opening of the file does not let it go.
#ifdef F_OFD_SETLK
constexpr int setLock = F_OFD_SETLK;
#else
constexpr int setLock = F_SETLK;
#endif

}  // namespace

std::optional<std::string> makeFoldersFor(const std::string& file) {
    for (auto slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
        const std::string folder = file.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return failure(folder);
    }
    return std::nullopt;
}

std::unique_ptr<LockedFile> LockedFile::open(const std::string& path, Opening how, std::string& problem) {
    const int flags = O_RDWR | O_CLOEXEC | (how == Opening::createNew ? O_CREAT | O_EXCL : 0);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) {
        problem = failure(path);
        return nullptr;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int locked = 0;
    while ((locked = ::fcntl(fd, setLock, &lock)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        problem = errno == EACCES || errno == EAGAIN ? std::string() : failure(path);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<LockedFile>(new LockedFile(fd, path));
}

// Closing the file lets the lock go.
LockedFile::~LockedFile() { ::close(static_cast<int>(handle_)); }

std::optional<std::string> LockedFile::readAll(std::string& contents) {
    const int fd = static_cast<int>(handle_);
    contents.clear();
    char chunk[8192];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failure(path_);
        if (got == 0) return std::nullopt;
        contents.append(chunk, static_cast<std::size_t>(got));
        at += got;
    }
}

std::optional<std::string> LockedFile::cutTo(std::uint64_t length) {
    if (::ftruncate(static_cast<int>(handle_), static_cast<off_t>(length)) != 0) return failure(path_);
    return std::nullopt;
}

std::optional<std::string> LockedFile::append(std::string_view bytes) {
    const int fd = static_cast<int>(handle_);
    if (::lseek(fd, 0, SEEK_END) < 0) return failure(path_);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return failure(path_);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    int synced = 0;
    while ((synced = syncData(fd)) != 0 && errno == EINTR) {
    }
    if (synced != 0) return failure(path_);
    return std::nullopt;
}

}  // namespace fizz
