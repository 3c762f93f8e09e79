// Files from anyone, read on Windows: a folder is refused by its attributes before it is
// opened, and anything but a file on a disk (a device, a pipe) once it is open.

#include "windows/headers.h"

#include "console/system_error.h"
#include "program/regular_file.h"

namespace fizz {

std::unique_ptr<RegularFile> RegularFile::open(const std::string& path, std::string& problem) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        problem = path + ": a folder, not a file";
        return nullptr;
    }
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        problem = path + ": " + lastSystemError();
        return nullptr;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        problem = path + ": a device, not a file";
        CloseHandle(file);
        return nullptr;
    }
    return std::unique_ptr<RegularFile>(new RegularFile(reinterpret_cast<std::intptr_t>(file), path));
}

RegularFile::~RegularFile() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

std::optional<std::size_t> RegularFile::read(char* into, std::size_t room, std::string& problem) {
    DWORD got = 0;
    const DWORD asked = room > 0x10000000 ? 0x10000000 : static_cast<DWORD>(room);
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), into, asked, &got, nullptr)) {
        problem = path_ + ": " + lastSystemError();
        return std::nullopt;
    }
    return got;
}

}  // namespace fizz
