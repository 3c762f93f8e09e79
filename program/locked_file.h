#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fizz {

// The one place where the game's files reach the disk: each file written is synced, and
// so is the folder that holds it whenever a name in it is made, changed or removed, so a
// power cut loses neither the data nor the name it is found by.

// Makes each missing folder above this file, private to the player as state folders are,
// and syncs the folder that holds each one made. Returns why it could not, or nothing.
std::optional<std::string> makeFoldersFor(const std::string& file);

// A file held under an exclusive lock of the operating system for as long as it is open.
// The system lets the lock go when the process ends, however it ends, so a lock is never
// left behind by a game that died.
class LockedFile {
public:
    enum class Opening { existing, createNew, existingOrNew };
    // Whether a lock another process holds is waited for, or the opening given up.
    enum class Holder { giveUp, waitForIt };
    // Nothing when the file cannot be opened (`problem` says why) or another process
    // holds it and it is not waited for (`problem` left empty). A file it creates is on
    // the disk, by name, when this returns.
    static std::unique_ptr<LockedFile> open(const std::string& path, Opening how, std::string& problem,
                                            Holder held = Holder::giveUp);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // Each returns why it failed, or nothing. A file too large for the system's limits,
    // or a disk that is full, is such a failure, never the end of the process.
    // The whole file, when it holds no more than `limit` bytes: one that another program
    // keeps writing to, or swapped for a huge one, is refused rather than read on and on.
    std::optional<std::string> readAll(std::string& contents, std::size_t limit);
    // Drops everything from `length` on.
    std::optional<std::string> cutTo(std::uint64_t length);
    // Adds the bytes at the end and waits until they are on the disk; what could not be
    // written whole is taken back out.
    std::optional<std::string> append(std::string_view bytes);
    // The file's last byte, or a line feed when it is empty.
    std::optional<std::string> lastByte(char& byte);
    // Gives the file another name in the same folder, or takes its name away; the folder is
    // synced before either returns. The file stays open and locked.
    std::optional<std::string> rename(const std::string& newPath);
    std::optional<std::string> remove();

    const std::string& path() const { return path_; }

private:
    LockedFile(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    std::intptr_t handle_;
    std::string path_;
};

}  // namespace fizz
