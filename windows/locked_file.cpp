// Files under a lock on Windows: LockFileEx, FlushFileBuffers, and the folder flushed as
// far as Windows allows whenever a name in it changes.

#include "windows/headers.h"

#include "console/system_error.h"
#include "program/locked_file.h"

namespace fizz {
namespace {

std::string failure(const std::string& what) { return what + ": " + lastSystemError(); }

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Windows flushes a folder only where the file system lets a folder be opened for
// writing; NTFS keeps the names in its journal either way. Done where it can be, and
// otherwise left to that journal: there is no other call to ask for it.
void flushFolder(const std::string& folder) {
    const HANDLE handle = CreateFileA(folder.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    FlushFileBuffers(handle);
    CloseHandle(handle);
}

}  // namespace

std::optional<std::string> makeFoldersFor(const std::string& file) {
    for (auto slash = file.find('\\', 3); slash != std::string::npos; slash = file.find('\\', slash + 1)) {
        const std::string folder = file.substr(0, slash);
        if (CreateDirectoryA(folder.c_str(), nullptr)) {
            flushFolder(folderOf(folder));
        } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
            return failure(folder);
        }
    }
    return std::nullopt;
}

std::unique_ptr<LockedFile> LockedFile::open(const std::string& path, Opening how, std::string& problem, Holder held) {
    const DWORD disposition =
        how == Opening::createNew ? CREATE_NEW : (how == Opening::existingOrNew ? OPEN_ALWAYS : OPEN_EXISTING);
    // Shared for reading, writing and renaming, so that the lock alone decides who has it.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        problem = failure(path);
        return nullptr;
    }
    const bool created = how == Opening::createNew || (how == Opening::existingOrNew && GetLastError() != ERROR_ALREADY_EXISTS);
    OVERLAPPED whole{};
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (held == Holder::waitForIt ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (!LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &whole)) {
        problem = GetLastError() == ERROR_LOCK_VIOLATION ? std::string() : failure(path);
        CloseHandle(file);
        return nullptr;
    }
    if (created) flushFolder(folderOf(path));
    return std::unique_ptr<LockedFile>(new LockedFile(reinterpret_cast<std::intptr_t>(file), path));
}

// Closing the file lets the lock go.
LockedFile::~LockedFile() { CloseHandle(handleOf(handle_)); }

std::optional<std::string> LockedFile::readAll(std::string& contents, std::size_t limit) {
    contents.clear();
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handleOf(handle_), start, nullptr, FILE_BEGIN)) return failure(path_);
    char chunk[8192];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handleOf(handle_), chunk, sizeof chunk, &got, nullptr)) return failure(path_);
        if (got == 0) return std::nullopt;
        if (got > limit - contents.size()) return path_ + ": file too large";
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
    LARGE_INTEGER end{};
    if (!SetFilePointerEx(handleOf(handle_), none, &end, FILE_END)) return failure(path_);
    DWORD written = 0;
    if (!WriteFile(handleOf(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        auto problem = failure(path_);
        cutTo(static_cast<std::uint64_t>(end.QuadPart));
        return problem;
    }
    if (!FlushFileBuffers(handleOf(handle_))) return failure(path_);
    return std::nullopt;
}

std::optional<std::string> LockedFile::lastByte(char& byte) {
    byte = '\n';
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handleOf(handle_), &size)) return failure(path_);
    if (size.QuadPart == 0) return std::nullopt;
    OVERLAPPED at{};
    const auto last = static_cast<ULONGLONG>(size.QuadPart - 1);
    at.Offset = static_cast<DWORD>(last & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(last >> 32);
    DWORD got = 0;
    if (!ReadFile(handleOf(handle_), &byte, 1, &got, &at) || got != 1) return failure(path_);
    return std::nullopt;
}

std::optional<std::string> LockedFile::rename(const std::string& newPath) {
    if (!MoveFileExA(path_.c_str(), newPath.c_str(), MOVEFILE_WRITE_THROUGH)) return failure(path_);
    path_ = newPath;
    flushFolder(folderOf(path_));
    return std::nullopt;
}

// The name goes once the file is closed; until then no other opening can take it.
std::optional<std::string> LockedFile::remove() {
    if (!DeleteFileA(path_.c_str())) return failure(path_);
    flushFolder(folderOf(path_));
    return std::nullopt;
}

}  // namespace fizz
