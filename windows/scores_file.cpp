// The scores file on Windows: appended under LockFileEx, flushed with FlushFileBuffers.

#include <cstdlib>

#include "windows/headers.h"

#include "console/system_error.h"
#include "program/locked_file.h"
#include "program/scores_file.h"

namespace fizz {
namespace {

std::string failure(const std::string& what) { return what + ": " + lastSystemError(); }

class OpenFile {
public:
    explicit OpenFile(HANDLE handle) : handle_(handle) {}
    ~OpenFile() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);  // also releases the lock
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    HANDLE handle() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

std::optional<std::string> scoresFilePath(std::string& problem) {
    const char* local = std::getenv("LOCALAPPDATA");
    if (local == nullptr || local[0] == '\0') {
        problem = "LOCALAPPDATA names no folder";
        return std::nullopt;
    }
    return std::string(local) + "\\fizzwhistleton\\scores";
}

std::optional<std::string> appendScoreLine(const std::string& path, std::string_view line) {
    if (auto problem = makeFoldersFor(path)) return problem;
    // Append-only access: every write lands at the end of the file, whoever else writes.
    const OpenFile file(CreateFileA(path.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
    if (file.handle() == INVALID_HANDLE_VALUE) return failure(path);

    OVERLAPPED whole{};
    if (!LockFileEx(file.handle(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) return failure(path);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.handle(), &size)) return failure(path);
    std::string record(line);
    if (size.QuadPart > 0) {
        OVERLAPPED lastByte{};
        const auto at = static_cast<ULONGLONG>(size.QuadPart - 1);
        lastByte.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        lastByte.OffsetHigh = static_cast<DWORD>(at >> 32);
        char last = '\n';
        DWORD got = 0;
        if (!ReadFile(file.handle(), &last, 1, &got, &lastByte) || got != 1) return failure(path);
        if (last != '\n') record.insert(record.begin(), '\n');
    }
    DWORD written = 0;
    if (!WriteFile(file.handle(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr) ||
        written != record.size() || !FlushFileBuffers(file.handle())) {
        return failure(path);
    }
    return std::nullopt;
}

}  // namespace fizz
