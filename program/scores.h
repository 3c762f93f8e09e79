#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fizz {

// One finished game, as the scores file keeps it: a line of the form
//   2026-12-15T09:30:00Z seed=1765791000 days=5 goal=100 start=1234 final=2345 won
// the moment it ended (UTC), the seed that dealt it, the days asked for, the goal in
// dollars, the starting and final cash in cents, and whether the goal was reached; a
// game on the daily market ends its line with the market's date, as daily=2026-12-15.
struct ScoreRecord {
    std::string ended;
    std::uint32_t seed = 0;
    std::int32_t days = 0;
    double goal = 0;
    std::int32_t startCash = 0;
    std::int32_t finalCash = 0;
    bool won = false;
    std::string daily;  // the date of its daily market, or empty
};

std::string utcTimestamp(std::time_t when);

// The record's line, with its line feed.
std::string formatRecord(const ScoreRecord& record);
// A line of the file (without its line feed), or nothing when it cannot be read.
std::optional<ScoreRecord> parseRecord(std::string_view line);

// Cash made per day played, in cents; a game of fewer than one day played one.
double moneyPerDay(const ScoreRecord& record);

inline constexpr std::string_view noGameRecorded = "No game has been recorded yet.\n";

// The scores file's games as --scores ranks them.
struct Standings {
    std::vector<ScoreRecord> best;  // the ten best by money made per day: rank 1 first
    std::size_t played = 0;
    std::size_t won = 0;
    int skipped = 0;  // lines that could not be read
};
Standings standingsOf(std::string_view contents);

// What --scores shows: the best games, each with the seed that dealt it, how many were
// played and won, and how to watch one again. `kept` says, for each of the best, whether
// its game's file is kept to be watched; those whose file is not are marked.
// How a game of the table is watched again where the table is shown: on a terminal, with
// the command line.
inline constexpr std::string_view commandLineWatchHint =
    "Watch a game again: fizzwhistleton --replay RANK; its books: --ledger RANK\n";
std::string scoresTable(const Standings& standings, const std::vector<bool>& kept,
                        std::string_view watchHint = commandLineWatchHint);

}  // namespace fizz
