#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace fizz {

// A file that may come from anyone, opened for reading only when it is a regular file (a
// link to one is followed): a folder, a device or a FIFO is refused before it is read, as
// one of them could block the opening, or never end.
class RegularFile {
public:
    // Nothing, with one line that says why in `problem`, when it cannot be opened or is
    // not a regular file.
    static std::unique_ptr<RegularFile> open(const std::string& path, std::string& problem);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Up to `room` bytes: how many were read, 0 at the end of the file; nothing, with why
    // in `problem`, when reading failed.
    std::optional<std::size_t> read(char* into, std::size_t room, std::string& problem);

private:
    RegularFile(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    std::intptr_t handle_;
    std::string path_;
};

}  // namespace fizz
