#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace fizz::board {

// A file of the game's web page, as it is to be sent.
struct PageFile {
    std::string bytes;
    std::string type;
    bool gzipped = false;  // the .gz copy beside it, for a browser that takes gzip
};

// The type of a file of the page, from its name.
std::string pageFileType(const std::filesystem::path& path);

// The file at this request path inside the page's folder ("/" is index.html), or its .gz
// copy where there is one and gzip is taken; nothing for a path that leaves the folder,
// names no regular file, or holds a part no browser sends (a "..", a NUL).
std::optional<PageFile> pageFile(const std::filesystem::path& folder, const std::string& requestPath, bool gzipTaken);

}  // namespace fizz::board
