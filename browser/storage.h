#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fizz {

// The page's files as the browser keeps them for the page's origin. Where the browser
// refuses to keep anything (a private window, a full quota), the page says so once and
// the files live on in memory for as long as the tab does.

// Copies the kept bytes of this file into the memory file system; false when none are kept.
bool loadFromStorage(const std::string& path);
// Keeps the file's bytes as the memory file system has them (none, once it is gone from
// there), and returns once the browser has them for good. When the browser refuses them,
// what it kept of the file is taken away, and the reason is returned.
std::optional<std::string> saveToStorage(const std::string& path);

}  // namespace fizz
