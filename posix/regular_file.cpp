// Files from anyone, read on POSIX systems: looked at before they are opened, opened
// without waiting, and looked at again once open.

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/system_error.h"
#include "program/regular_file.h"

namespace fizz {
namespace {

// Why a file of this kind is not read, or nothing when it is a regular file.
std::optional<std::string> refusal(const struct stat& status) {
    if (S_ISREG(status.st_mode)) return std::nullopt;
    if (S_ISDIR(status.st_mode)) return "a folder, not a file";
    if (S_ISFIFO(status.st_mode)) return "a FIFO, not a file";
    if (S_ISSOCK(status.st_mode)) return "a socket, not a file";
    return "a device, not a file";
}

}  // namespace

std::unique_ptr<RegularFile> RegularFile::open(const std::string& path, std::string& problem) {
    // Looked at first, so that a device is never opened: opening some has effects of its own.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        problem = path + ": " + lastSystemError();
        return nullptr;
    }
    if (auto why = refusal(status)) {
        problem = path + ": " + *why;
        return nullptr;
    }
    // Without waiting, and looked at again once open: the name may have been given to a
    // FIFO in between, whose opening would wait for a writer.
    int fd = -1;
    while ((fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        problem = path + ": " + lastSystemError();
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    if (auto why = refusal(status)) {
        problem = path + ": " + *why;
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<RegularFile>(new RegularFile(fd, path));
}

RegularFile::~RegularFile() { ::close(static_cast<int>(handle_)); }

std::optional<std::size_t> RegularFile::read(char* into, std::size_t room, std::string& problem) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), into, room);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EINTR) continue;
        problem = path_ + ": " + lastSystemError();
        return std::nullopt;
    }
}

}  // namespace fizz
