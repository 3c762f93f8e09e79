#pragma once

#include <cstdint>
#include <optional>

namespace fizz {

// How a game went, for the scores file.
struct GameResult {
    bool reachedVerdict = false;  // false when the input ended first
    std::uint32_t seed = 0;       // what the generator was seeded with
    std::int32_t numDays = 0;
    double goal = 0;
    std::int32_t startCash = 0;
    std::int32_t finalCash = 0;
    bool won = false;
};

// Plays one whole game on the current host, from the welcome to the verdict. Without a
// seed the generator is seeded from the clock. The end of input ends the game early,
// cleanly. A terminating signal ends it too: the cursor is left on a fresh line below
// what was drawn, and Terminated is thrown, for the caller to end by that signal.
GameResult playGame(std::optional<std::uint32_t> seed = std::nullopt);

}  // namespace fizz
