// Files under a lock on Windows: LockFileEx, FlushFileBuffers.

#include "windows/headers.h"

#include "console/system_error.h"
#include "program/locked_file.h"

namespace fizz {
namespace {

std::string failure(const std::string& what) { return what + ": " + lastSystemError(); }

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

std::optional<std::string> makeFoldersFor(const std::string& file) {
    for (auto slash = file.find('\\', 3); slash != std::string::npos; slash = file.find('\\', slash + 1)) {
        const std::string folder = file.substr(0, slash);
        if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return failure(folder);
        }
    }
    return std::nullopt;
}

std::unique_ptr<LockedFile> LockedFile::open(const std::string& path, Opening how, std::string& problem) {
    // Shared for reading, writing and renaming, so that the lock alone decides who has it.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    how == Opening::createNew ? CREATE_NEW : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        problem = failure(path);
        return nullptr;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
        problem = GetLastError() == ERROR_LOCK_VIOLATION ? std::string() : failure(path);
        CloseHandle(file);
        return nullptr;
    }
    return std::unique_ptr<LockedFile>(new LockedFile(reinterpret_cast<std::intptr_t>(file), path));
}

// Closing the file lets the lock go.
LockedFile::~LockedFile() { CloseHandle(handleOf(handle_)); }

std::optional<std::string> LockedFile::readAll(std::string& contents) {
    contents.clear();
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handleOf(handle_), start, nullptr, FILE_BEGIN)) return failure(path_);
    char chunk[8192];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handleOf(handle_), chunk, sizeof chunk, &got, nullptr)) return failure(path_);
        if (got == 0) return std::nullopt;
        contents.append(chunk, got);
    }
}

std::optional<std::string> LockedFile::cutTo(std::uint64_t length) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(length);
    if (!SetFilePointerEx(handleOf(handle_), at, nullptr, FILE_BEGIN) || !SetEndOfFile(handleOf(handle_))) {
        return failure(path_);
    }
    return std::nullopt;
}

std::optional<std::string> LockedFile::append(std::string_view bytes) {
    LARGE_INTEGER none{};
    if (!SetFilePointerEx(handleOf(handle_), none, nullptr, FILE_END)) return failure(path_);
    DWORD written = 0;
    if (!WriteFile(handleOf(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !FlushFileBuffers(handleOf(handle_))) {
        return failure(path_);
    }
    return std::nullopt;
}

}  // namespace fizz
