// Where the scores file is on POSIX systems.

#include <cstdlib>

#include "program/scores_file.h"

namespace fizz {
namespace {

// A place named by the environment counts only when it is absolute; a relative one
// would depend on wherever the game happened to be started.
std::optional<std::string> absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::string(value);
}

}  // namespace

std::optional<std::string> scoresFilePath(std::string& problem) {
    if (auto state = absoluteFromEnvironment("XDG_STATE_HOME")) return *state + "/fizzwhistleton/scores";
    if (auto home = absoluteFromEnvironment("HOME")) return *home + "/.local/state/fizzwhistleton/scores";
    problem = "neither XDG_STATE_HOME nor HOME names a folder";
    return std::nullopt;
}

}  // namespace fizz
