#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fizz {

// The entries of a game's record, one a line, in the order the game gives them:
//   daily 2026-12-15                    first, in a game on the daily market of that date
//   answer 25.5                         an answer, as it was typed
//   day 3 cash 1530 prices 12 20 735    a day begun: the cash, and the prices of sugar,
//                                       water and lemons the game drew for it
//   verdict won 2600                    the verdict, and the final cash in cents
//   ended                               the player chose not to continue it
// A game played again gives the same entries; one that does not has gone another way.
std::string answerEntry(std::string_view typed);
std::string dayEntry(std::int32_t day, std::int32_t cash, std::int32_t sugarPrice, std::int32_t waterPrice,
                     std::int32_t lemonPrice);
std::string verdictEntry(bool won, std::int32_t finalCash);
std::string dailyEntry(std::uint32_t seed);
inline constexpr std::string_view endedEntry = "ended";

// What was typed, when the entry is an answer.
std::optional<std::string_view> answerText(std::string_view entry);

// How far a recorded game went.
struct Progress {
    int answers = 0;
    std::optional<std::int32_t> numDays;  // once the first answer is given
    std::int32_t day = 0;                 // the last day begun, 0 before the first
    std::int32_t cash = 0;                // at its start
    std::int32_t startCash = 0;           // at the start of the first day
    bool finished = false;                // it reached its verdict
    bool won = false;                     // with the verdict: whether the goal was reached,
    std::int32_t finalCash = 0;           // and with what
    bool ended = false;                   // or the player ended it
    std::optional<std::string> daily;     // the date of its daily market, if it is on one
};
Progress progressOf(std::span<const std::string> entries);

// The shortest decimal text that reads back as the same double.
std::string exactDecimal(double value);

}  // namespace fizz
