#include "browser/storage.h"

#include <cstdlib>
#include <emscripten.h>

namespace fizz {
namespace {

// The page's side, in storage.js, works on the module's file system (FS) directly.
EM_ASYNC_JS(int, pageLoad, (const char* path), { return await Module.page.storage.load(UTF8ToString(path)); });
// Resolves with a new string of the browser's reason (freed here), or 0 once the file is kept.
EM_ASYNC_JS(char*, pageSave, (const char* path), {
    const refused = await Module.page.storage.save(UTF8ToString(path));
    return refused ? allocateUTF8(refused) : 0;
});

}  // namespace

bool loadFromStorage(const std::string& path) { return pageLoad(path.c_str()) != 0; }

std::optional<std::string> saveToStorage(const std::string& path) {
    char* refused = pageSave(path.c_str());
    if (refused == nullptr) return std::nullopt;
    std::string reason = path + ": " + refused;
    std::free(refused);
    return reason;
}

}  // namespace fizz
