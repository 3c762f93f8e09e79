#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "game/chance.h"
#include "program/game_file.h"

namespace fizz {

// One day of a kept game, as the game itself had it.
struct LedgerDay {
    std::int32_t day = 0;
    std::int32_t sugarPrice = 0;  // cents a bag, a litre, a lemon
    std::int32_t waterPrice = 0;
    std::int32_t lemonPrice = 0;
    std::int32_t sugarBought = 0;  // bags, lemons and litres taken; refused orders are not
    std::int32_t lemonsBought = 0;
    std::int32_t waterBought = 0;
    std::int32_t glassPrice = 0;  // cents
    std::int32_t allowed = 0;     // the glasses the stock allowed
    std::int32_t sold = 0;
    std::int64_t income = 0;      // cents
    std::int32_t cash = 0;        // cents, at the day's end
};

// The books of a kept game.
struct Ledger {
    std::uint32_t seed = 0;
    std::optional<std::string> daily;  // the date of its daily market
    bool begun = false;                // the days and the goal were chosen
    std::int32_t numDays = 0;
    double goal = 0;                   // dollars
    std::int32_t startCash = 0;
    bool finished = false;
    bool won = false;
    std::int32_t finalCash = 0;
    std::vector<LedgerDay> days;
};

// Plays the game of this file again, unseen, on a host of its own that shows nothing and
// stops where the record ends, and keeps each day's figures as the game reaches them.
// Nothing when the game goes another way than its record, or its generator is not one
// the program carries. Chance is dealt by the generator the file names, or by `scripted`
// where given. The silent host stays set on the calling thread: whoever shows the ledger
// sets its own after. With Sharing::ownCopy it may be called from many threads at once:
// each thread has its own console, host and generator.
std::optional<Ledger> ledgerOf(const GameFileText& game, Sharing sharing = Sharing::platformWhereSame,
                               Generator* scripted = nullptr);

// How the ledger is shown: the size of the terminal it is drawn for, and whether the
// cash is drawn as a bar chart or only summed up in words, for a screen reader or a file.
struct LedgerLook {
    TerminalSize size{80, 25};
    bool chart = true;
};

// A piece of a line in one of the game's colours.
struct Run {
    std::int32_t color;
    std::string text;
};
using StyledLine = std::vector<Run>;

// The whole ledger: the line that names the game, the table of its days, then the chart
// (when asked for) and the summary of the cash.
std::vector<StyledLine> ledgerLines(const Ledger& ledger, const LedgerLook& look);
// The cash at each day's end as bars against the goal, fitted to the terminal.
std::vector<StyledLine> cashChart(const Ledger& ledger, const LedgerLook& look);
// The same in words: the best day, the worst day, and the day the goal was passed.
std::vector<std::string> cashSummary(const Ledger& ledger);

// The lines as text, without colours, each ending in a line feed.
std::string plainText(const std::vector<StyledLine>& lines);

// For a page that holds a game file's text: its ledger as plain text, or nothing when the
// text is not a game file or the game goes another way.
std::optional<std::string> ledgerText(std::string_view gameFile, const LedgerLook& look);

}  // namespace fizz
