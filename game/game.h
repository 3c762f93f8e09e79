#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/chance.h"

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
    // Played again from a record that it did not follow: nothing of it was shown, or, when
    // watched, what was shown up to there.
    bool disagreed = false;
    // The watcher had seen enough.
    bool stoppedWatching = false;
    // Played on the daily market: the seed is the date it was dealt for.
    bool daily = false;
};

struct GameState;

// Told of the game's figures as it runs, for the books of a game played again.
class GameObserver {
public:
    virtual ~GameObserver() = default;
    // A day is over: its prices, what was bought, the price of a glass, what the stock
    // allowed, what sold, the income and the cash at its end are in the state.
    virtual void dayEnded(const GameState& state) = 0;
};

// Where a game is kept as it is played.
class GameRecorder {
public:
    virtual ~GameRecorder() = default;
    // One entry of the record (game/record.h), on the disk before this returns; false
    // when it is not kept.
    virtual bool keep(std::string_view entry) = 0;
    // The verdict is on the screen; called once a game, and never for a game watched again.
    virtual void keepScore(const GameResult& result) = 0;
    // Why the game goes on unkept, a line for the screen; empty while it is kept, and for
    // a game that was never meant to be kept.
    virtual std::string unkeptNotice() const { return {}; }
};

class Watcher;

struct GamePlan {
    // Without a seed the generator is seeded from the clock.
    std::optional<std::uint32_t> seed;
    // The entries of a game to continue: played again unseen as far as they go.
    std::vector<std::string> recorded;
    GameRecorder* recorder = nullptr;
    // A finished game watched again, from its whole record: shown at this watcher's pace,
    // up to its verdict.
    Watcher* watcher = nullptr;
    // Told of each day's figures; nothing is drawn differently for it.
    GameObserver* observer = nullptr;
    // A new game on the daily market: it says so in its record. A game played again from
    // its record is on the daily market when its record says so.
    bool daily = false;    // The generator that deals it, as its file names it. One the program does not carry
    // deals no game: the game goes another way than its record, at once.
    std::string generator{dealingGenerator};
    Sharing sharing = Sharing::platformWhereSame;
};

// Said when the game stops early and is kept, so that starting again continues it.
inline constexpr std::string_view keptGameLine = "The game is kept: start fizzwhistleton again to continue it.";

// Plays one whole game on the current host, from the welcome to the verdict. Without a
// seed the generator is seeded from the clock. The end of input ends the game early,
// cleanly. A terminating signal ends it too: the cursor is left on a fresh line below
// what was drawn, and Terminated is thrown, for the caller to end by that signal.
GameResult playGame(const GamePlan& plan);
inline GameResult playGame(std::optional<std::uint32_t> seed = std::nullopt) { return playGame(GamePlan{seed, {}, nullptr, nullptr}); }

}  // namespace fizz
