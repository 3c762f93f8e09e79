// Files under a lock on POSIX systems: fcntl locks, fdatasync, and the folder synced
// whenever a name in it changes.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/system_error.h"
#include "program/locked_file.h"

namespace fizz {
namespace {

std::string failure(const std::string& what) { return what + ": " + lastSystemError(); }

// Retried for as long as a signal interrupts it.
template <typename Call>
auto unlessInterrupted(Call call) {
    decltype(call()) result;
    while ((result = call()) < 0 && errno == EINTR) {
    }
    return result;
}

// The data on the disk, without waiting for times of access that nobody needs.
int syncData(int fd) {
#if defined(__APPLE__)
    return ::fsync(fd);
#else
    return ::fdatasync(fd);
#endif
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The names a folder holds reach the disk only when the folder itself is synced. A file
// system that cannot sync a folder says so with EINVAL; there is nothing more to do.
std::optional<std::string> syncFolder(const std::string& folder) {
    const int fd = unlessInterrupted([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return failure(folder);
    const int synced = unlessInterrupted([&] { return ::fsync(fd); });
    const int error = errno;
    ::close(fd);
    errno = error;
    if (synced != 0 && errno != EINVAL) return failure(folder);
    return std::nullopt;
}

// A write beyond the limit on file sizes (ulimit -f) fails with EFBIG like any other
// failed write, rather than killing the game with SIGXFSZ.
void failWritesTooLarge() {
    static const bool ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    static_cast<void>(ignored);
}

// Where the system has them, locks of the open file rather than of the process: a lock is
// then held against every other opening, even one in the same process, and closing some
// other opening of the file does not let it go.
#ifdef F_OFD_SETLK
constexpr int setLock = F_OFD_SETLK;
constexpr int setLockAndWait = F_OFD_SETLKW;
#else
constexpr int setLock = F_SETLK;
constexpr int setLockAndWait = F_SETLKW;
#endif

// Whether the file is still found by this name: another copy of the game may have taken
// its name away (as the empty file of a game that died) between the opening and the lock.
bool stillNamed(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

std::optional<std::string> makeFoldersFor(const std::string& file) {
    for (auto slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
        const std::string folder = file.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) == 0) {
            if (auto problem = syncFolder(folderOf(folder))) return problem;
        } else if (errno != EEXIST) {
            return failure(folder);
        }
    }
    return std::nullopt;
}

std::unique_ptr<LockedFile> LockedFile::open(const std::string& path, Opening how, std::string& problem, Holder held) {
    failWritesTooLarge();
    for (;;) {
        bool created = how != Opening::existing;
        int fd = created ? ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL, 0600) : -1;
        if (fd < 0 && (how == Opening::existing || (how == Opening::existingOrNew && errno == EEXIST))) {
            created = false;
            fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        }
        if (fd < 0) {
            problem = failure(path);
            return nullptr;
        }
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const int command = held == Holder::waitForIt ? setLockAndWait : setLock;
        if (unlessInterrupted([&] { return ::fcntl(fd, command, &lock); }) != 0) {
            problem = errno == EACCES || errno == EAGAIN ? std::string() : failure(path);
            ::close(fd);
            return nullptr;
        }
        if (!stillNamed(fd, path)) {
            ::close(fd);
            if (how == Opening::existing) {
                problem = path + ": " + std::strerror(ENOENT);
                return nullptr;
            }
            continue;
        }
        auto file = std::unique_ptr<LockedFile>(new LockedFile(fd, path));
        if (created) {
            if (auto failed = syncFolder(folderOf(path))) {
                problem = *failed;
                return nullptr;
            }
        }
        return file;
    }
}

// Closing the file lets the lock go.
LockedFile::~LockedFile() { ::close(static_cast<int>(handle_)); }

std::optional<std::string> LockedFile::readAll(std::string& contents, std::size_t limit) {
    const int fd = static_cast<int>(handle_);
    contents.clear();
    char chunk[8192];
    for (off_t at = 0;;) {
        const ssize_t got = unlessInterrupted([&] { return ::pread(fd, chunk, sizeof chunk, at); });
        if (got < 0) return failure(path_);
        if (got == 0) return std::nullopt;
        if (static_cast<std::size_t>(got) > limit - contents.size()) return path_ + ": " + std::strerror(EFBIG);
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
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) return failure(path_);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) {
            auto problem = failure(path_);
            static_cast<void>(::ftruncate(fd, end));
            return problem;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (unlessInterrupted([&] { return syncData(fd); }) != 0) return failure(path_);
    return std::nullopt;
}

std::optional<std::string> LockedFile::lastByte(char& byte) {
    const int fd = static_cast<int>(handle_);
    struct stat status {};
    if (::fstat(fd, &status) != 0) return failure(path_);
    byte = '\n';
    if (status.st_size > 0 && unlessInterrupted([&] { return ::pread(fd, &byte, 1, status.st_size - 1); }) != 1) {
        return failure(path_);
    }
    return std::nullopt;
}

std::optional<std::string> LockedFile::rename(const std::string& newPath) {
    if (::rename(path_.c_str(), newPath.c_str()) != 0) return failure(path_);
    path_ = newPath;
    return syncFolder(folderOf(path_));
}

std::optional<std::string> LockedFile::remove() {
    if (::unlink(path_.c_str()) != 0) return failure(path_);
    return syncFolder(folderOf(path_));
}

}  // namespace fizz
