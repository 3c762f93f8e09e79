#include "browser/storage.h"

#include <emscripten.h>

namespace fizz {
namespace {

// The page's side, in storage.js, works on the module's file system (FS) directly.
EM_ASYNC_JS(int, pageLoad, (const char* path), { return await Module.page.storage.load(UTF8ToString(path)); });
EM_ASYNC_JS(void, pageSave, (const char* path), { await Module.page.storage.save(UTF8ToString(path)); });
EM_ASYNC_JS(void, pageAppendLine, (const char* path, const char* line, int size), {
    await Module.page.storage.appendLine(UTF8ToString(path), HEAPU8.slice(line, line + size));
});

}  // namespace

bool loadFromStorage(const std::string& path) { return pageLoad(path.c_str()) != 0; }

void saveToStorage(const std::string& path) { pageSave(path.c_str()); }

void appendLineToStorage(const std::string& path, std::string_view line) {
    pageAppendLine(path.c_str(), line.data(), static_cast<int>(line.size()));
}

}  // namespace fizz
