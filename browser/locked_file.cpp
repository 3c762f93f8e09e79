// Files in the page: they live in the module's memory file system, a copy of what the
// browser keeps for the page (IndexedDB), and each change reaches that storage, its
// transaction complete, before the game goes on. A file is held through the Web Locks
// API, whose locks the browser lets go when the tab closes, however it closes.

#include <emscripten.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "browser/storage.h"
#include "program/locked_file.h"

namespace fizz {
namespace {

// Resolves with the lock's number, or 0 when another tab holds the file and it is not
// waited for.
EM_ASYNC_JS(int, pageLock, (const char* path, int wait), {
    return await Module.page.storage.lock(UTF8ToString(path), wait !== 0);
});
EM_JS(void, pageUnlock, (int lock), { Module.page.storage.unlock(lock); });

}  // namespace

std::optional<std::string> makeFoldersFor(const std::string& file) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error) return file + ": " + error.message();
    return std::nullopt;
}

std::unique_ptr<LockedFile> LockedFile::open(const std::string& path, Opening how, std::string& problem, Holder held) {
    const int lock = pageLock(path.c_str(), held == Holder::waitForIt ? 1 : 0);
    if (lock == 0) {
        problem.clear();
        return nullptr;
    }
    // Under the lock, the file as the storage has it now: another tab may have changed it
    // since this one began.
    const bool exists = loadFromStorage(path);
    if ((exists && how == Opening::createNew) || (!exists && how == Opening::existing)) {
        problem = path + (exists ? ": File exists" : ": No such file or directory");
        pageUnlock(lock);
        return nullptr;
    }
    if (!exists && !std::ofstream(path, std::ios::binary)) {
        problem = path + ": cannot be made";
        pageUnlock(lock);
        return nullptr;
    }
    return std::unique_ptr<LockedFile>(new LockedFile(lock, path));
}

LockedFile::~LockedFile() { pageUnlock(static_cast<int>(handle_)); }

std::optional<std::string> LockedFile::readAll(std::string& contents, std::size_t limit) {
    std::ifstream file(path_, std::ios::binary);
    if (!file) return path_ + ": cannot be read";
    contents.clear();
    char chunk[8192];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        const auto got = static_cast<std::size_t>(file.gcount());
        if (got > limit - contents.size()) return path_ + ": file too large";
        contents.append(chunk, got);
    }
    return std::nullopt;
}

std::optional<std::string> LockedFile::cutTo(std::uint64_t length) {
    std::error_code error;
    std::filesystem::resize_file(path_, length, error);
    if (error) return path_ + ": " + error.message();
    return saveToStorage(path_);
}

std::optional<std::string> LockedFile::append(std::string_view bytes) {
    {
        std::ofstream file(path_, std::ios::binary | std::ios::app);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) return path_ + ": cannot be written";
    }
    return saveToStorage(path_);
}

std::optional<std::string> LockedFile::lastByte(char& byte) {
    std::ifstream file(path_, std::ios::binary | std::ios::ate);
    if (!file) return path_ + ": cannot be read";
    byte = '\n';
    if (file.tellg() > 0) {
        file.seekg(-1, std::ios::end);
        file.get(byte);
    }
    return std::nullopt;
}

// The new name is kept before the old one is given up, so the file is always found by one.
std::optional<std::string> LockedFile::rename(const std::string& newPath) {
    std::error_code error;
    std::filesystem::rename(path_, newPath, error);
    if (error) return path_ + ": " + error.message();
    const std::string oldPath = path_;
    path_ = newPath;
    if (auto refused = saveToStorage(newPath)) return refused;
    return saveToStorage(oldPath);
}

std::optional<std::string> LockedFile::remove() {
    std::error_code error;
    std::filesystem::remove(path_, error);
    if (error) return path_ + ": " + error.message();
    return saveToStorage(path_);
}

}  // namespace fizz
