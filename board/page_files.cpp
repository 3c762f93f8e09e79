/*
 * Serves the files of the game's web page from one folder. pageFile turns a request path into a
 * path inside that folder and refuses any that leave it through dot parts or links. It then
 * prefers the .gz copy when the client takes gzip and otherwise reads the plain file. The type of
 * the file comes from pageFileType, applied to the name without .gz, so a gzipped copy keeps the
 * type of what it holds. Each call reads the whole file from disk through contents, and nothing is
 * cached.
 */
#include "board/page_files.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace fizz::board {
namespace {

}  // namespace

// The extension match is case-sensitive, so ".HTML" and any unlisted extension get
// application/octet-stream.
std::string pageFileType(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    if (extension == ".html") return "text/html; charset=utf-8";
    if (extension == ".js") return "text/javascript; charset=utf-8";
    if (extension == ".css") return "text/css; charset=utf-8";
    if (extension == ".wasm") return "application/wasm";
    if (extension == ".json") return "application/json";
    if (extension == ".svg") return "image/svg+xml";
    if (extension == ".png") return "image/png";
    if (extension == ".ico") return "image/x-icon";
    if (extension == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

namespace {

std::optional<std::string> contents(const std::filesystem::path& path) {
    std::error_code error;
    // Folders and missing files give nothing here instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

}  // namespace

std::optional<PageFile> pageFile(const std::filesystem::path& folder, const std::string& requestPath, bool gzipTaken) {
    if (!requestPath.starts_with("/") || requestPath.find('\0') != std::string::npos) return std::nullopt;
    std::filesystem::path relative = requestPath.substr(1);
    // Each path part is checked, so "/a/../b" and "/./x" are both refused before anything touches
    // the disk.
    for (const auto& part : relative) {
        if (part == ".." || part == ".") return std::nullopt;
    }
    // A path ending in "/" means that folder's index.html, so "/" itself is index.html at the
    // folder's root.
    if (requestPath.ends_with("/")) relative /= "index.html";
    const std::filesystem::path path = folder / relative;
    // A link inside the folder may point anywhere: only what is really in it is served.
    std::error_code error;
    // Links are resolved in both paths before comparing, so a link inside the folder that points
    // outside it is found.
    const auto real = std::filesystem::weakly_canonical(path, error);
    const auto root = std::filesystem::weakly_canonical(folder, error);
    if (error) return std::nullopt;
    // Compares whole path parts, not characters, so a sibling such as "page2" beside a root "page"
    // does not count as inside it.
    const auto [end, at] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (end != root.end()) return std::nullopt;

    PageFile file;
    file.type = pageFileType(path);
    if (gzipTaken) {
        // When the .gz copy is missing, the plain file is read next, so gzip is only preferred and
        // never required.
        if (auto packed = contents(path.string() + ".gz")) {
            file.bytes = std::move(*packed);
            file.gzipped = true;
            return file;
        }
    }
    auto bytes = contents(path);
    if (!bytes) return std::nullopt;
    file.bytes = std::move(*bytes);
    return file;
}

}  // namespace fizz::board
