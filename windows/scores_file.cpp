// Where the scores file is on Windows.

#include <cstdlib>

#include "program/scores_file.h"

namespace fizz {

std::optional<std::string> scoresFilePath(std::string& problem) {
    const char* local = std::getenv("LOCALAPPDATA");
    if (local == nullptr || local[0] == '\0') {
        problem = "LOCALAPPDATA names no folder";
        return std::nullopt;
    }
    return std::string(local) + "\\fizzwhistleton\\scores";
}

}  // namespace fizz
