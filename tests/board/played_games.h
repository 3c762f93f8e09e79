#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"

namespace fizz::board::testing {

// A game file as the game writes it: the game played here, on this platform's generator,
// with these answers typed one a line.
struct PlayedGame {
    std::string file;
    GameResult result;
};
PlayedGame playedGame(std::uint32_t seed, const std::vector<std::string>& answers, bool daily = false);

// The answers of a whole game of so many days: each day so many lemons are bought and
// nothing else, so that games of other numbers end with other cash.
std::vector<std::string> wholeGame(int days, int lemons = 2);

// The file with the first line that starts with `from` replaced by `to`.
std::string withLine(const std::string& file, const std::string& from, const std::string& to);

}  // namespace fizz::board::testing
