#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace fizz::board {

// A game file as the board worked it out by playing it again itself: nothing of it is
// taken on the poster's word. Money in cents.
struct VerifiedGame {
    std::uint32_t seed = 0;
    std::optional<std::uint32_t> daily;  // the date of its daily market, as 20261215
    std::int32_t days = 0;
    std::int64_t goal = 0;
    std::int32_t finalCash = 0;
    bool won = false;
    std::string hash;  // SHA-256 of the file, in hex: the same file is the same game
};

// The one step between a posted file and the board: reads the file as a stranger's, plays
// its game again unseen, and gives what the game computed, or the one line that says why
// it cannot be ranked (not a game file, too large, not finished, gone another way).
std::variant<VerifiedGame, std::string> verifyGame(std::string_view file);

// The board's name for a posted file in those lines, where the game names a path.
inline constexpr std::string_view postedFileName = "the posted file";

}  // namespace fizz::board
