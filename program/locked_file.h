#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fizz {

// Makes each missing folder above this file, private to the player as state folders are.
// Returns why it could not, or nothing.
std::optional<std::string> makeFoldersFor(const std::string& file);

// A file held under an exclusive lock of the operating system for as long as it is open.
// The system lets the lock go when the process ends, however it ends, so a lock is never
// left behind by a game that died.
class LockedFile {
public:
    enum class Opening { existing, createNew };
    // Nothing when the file cannot be opened (`problem` says why) or another process
    // holds it (`problem` left empty).
    static std::unique_ptr<LockedFile> open(const std::string& path, Opening how, std::string& problem);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // Each returns why it failed, or nothing.
    std::optional<std::string> readAll(std::string& contents);
    // Drops everything from `length` on.
    std::optional<std::string> cutTo(std::uint64_t length);
    // Adds the bytes at the end and waits until they are on the disk.
    std::optional<std::string> append(std::string_view bytes);

    const std::string& path() const { return path_; }

private:
    LockedFile(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    std::intptr_t handle_;
    std::string path_;
};

}  // namespace fizz
