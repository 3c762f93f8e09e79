// On a terminal, a game of the scores table is watched again with the command line.

#include <filesystem>

#include "program/scores_file.h"

namespace fizz {

std::string watchAgainHint(const std::string& gamesFolder) {
    return "Watch a game again: fizzwhistleton --replay " + (std::filesystem::path(gamesFolder) / "*-SEED.game").string() +
           "\n";
}

}  // namespace fizz
