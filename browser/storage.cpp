#include "browser/storage.h"

#include <emscripten.h>

namespace fizz {
namespace {

// The page's side, in storage.js, works on the module's file system (FS) directly.
EM_ASYNC_JS(int, pageLoad, (const char* path), { return await Module.page.storage.load(UTF8ToString(path)); });
EM_ASYNC_JS(void, pageSave, (const char* path), { await Module.page.storage.save(UTF8ToString(path)); });

}  // namespace

bool loadFromStorage(const std::string& path) { return pageLoad(path.c_str()) != 0; }

void saveToStorage(const std::string& path) { pageSave(path.c_str()); }

}  // namespace fizz
