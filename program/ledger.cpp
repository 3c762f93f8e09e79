// The books of a kept game: the game played again unseen, each day's figures taken from
// it as it runs, and the table that shows them.

#include "program/ledger.h"

#include "console/colors.h"
#include "console/console.h"
#include "console/silent_host.h"
#include "game/game.h"
#include "game/record.h"
#include "game/state.h"
#include "program/table_text.h"

namespace fizz {
namespace {

// The game is played from its record alone, and where the record ends, so does the
// input. Chance is dealt by the generator the file names, unless a scripted one is given.
class RecordPlayer final : public SilentHost {
public:
    // Null leaves chance to the generator the file names; ledgerOf sets this on every call,
    // because the player is reused across calls on one thread and would otherwise keep an earlier
    // call's generator.
    Generator* scripted = nullptr;
    Generator* scriptedChance() override { return scripted; }
    bool showsNothing() const override { return true; }
};

// Gathers one LedgerDay for each day the replayed game ends, in the order the game ends them;
// ledgerOf moves the list into the ledger afterwards.
class DayKeeper final : public GameObserver {
public:
    void dayEnded(const GameState& state) override {
        // The values fill LedgerDay by position, so they must follow its declared order (maxSales
        // becomes allowed, sales becomes sold); reordering that struct's fields would quietly swap
        // columns.
        days.push_back({state.day, state.sugarPrice, state.waterPrice, state.lemonPrice, state.sugarBought,
                        state.lemonsBought, state.waterBought, state.glassPrice, state.maxSales, state.sales,
                        state.income, state.cash});
    }
    std::vector<LedgerDay> days;
};

// 1 gives "1 day"; 0 and 2 give "0 days" and "2 days".
std::string plural(std::int64_t count, const std::string& word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

std::string gameLine(const Ledger& ledger) {
    std::string line = "Seed " + std::to_string(ledger.seed);
    if (ledger.daily) line += ", the daily market of " + *ledger.daily;
    if (!ledger.begun) return line + "; not begun: the days and the goal were not chosen.";
    // The goal is held in dollars, so it is multiplied by 100 to be formatted like the cash
    // figures, which are cents.
    line += "; " + plural(ledger.numDays, "day") + "; goal $" + dollarsAndCents(ledger.goal * 100) + "; ";
    if (ledger.finished) {
        return line + (ledger.won ? "won" : "lost") + " with $" + dollarsAndCents(ledger.finalCash) + ".";
    }
    // Only days that reached their end are kept, so a game stopped partway through a day counts
    // the days before it.
    return line + "not finished: " + plural(static_cast<std::int64_t>(ledger.days.size()), "day") + " played.";
}

std::vector<std::string> dayTable(const Ledger& ledger) {
    // Two heading rows; ledgerLines colours exactly the first two rows of this table as headings.
    std::vector<std::vector<std::string>> rows{
        {"", "Sugar", "Water", "Lemon", "Bags", "Lemons", "Litres", "Cents", "Glasses", "Glasses", "", "Cash at"},
        {"Day", "price", "price", "price", "bought", "bought", "bought", "a glass", "allowed", "sold", "Income", "day's end"},
    };
    for (const LedgerDay& day : ledger.days) {
        rows.push_back({std::to_string(day.day), dollarsAndCents(day.sugarPrice), dollarsAndCents(day.waterPrice),
                        dollarsAndCents(day.lemonPrice), std::to_string(day.sugarBought), std::to_string(day.lemonsBought),
                        std::to_string(day.waterBought), std::to_string(day.glassPrice), std::to_string(day.allowed),
                        std::to_string(day.sold), dollarsAndCents(static_cast<double>(day.income)),
                        dollarsAndCents(day.cash)});
    }
    return alignColumns(rows, {});
}

}  // namespace

std::optional<Ledger> ledgerOf(const GameFileText& game, Sharing sharing, Generator* scripted) {
    // It stays the thread's host until another is set, so it lives as long as the thread.
    thread_local RecordPlayer player;
    player.scripted = scripted;
    setHost(player);
    DayKeeper keeper;
    GamePlan plan{game.header.seed, game.entries, nullptr, nullptr};
    plan.observer = &keeper;
    plan.generator = game.header.generator;
    plan.sharing = sharing;
    const GameResult result = playGame(plan);
    // A replay that went another way than its record yields no ledger at all, rather than one with
    // wrong figures.
    if (result.disagreed) return std::nullopt;
    Ledger ledger;
    ledger.seed = game.header.seed;
    ledger.daily = progressOf(game.entries).daily;
    // A result with no starting cash is taken to mean the game stopped before the days and the
    // goal were chosen.
    ledger.begun = result.startCash != 0;
    ledger.numDays = result.numDays;
    ledger.goal = result.goal;
    ledger.startCash = result.startCash;
    ledger.finished = result.reachedVerdict;
    ledger.won = result.won;
    ledger.finalCash = result.finalCash;
    ledger.days = std::move(keeper.days);
    return ledger;
}

std::vector<StyledLine> ledgerLines(const Ledger& ledger, const LedgerLook& look) {
    // The naming line, then an empty line that shows as a blank line.
    std::vector<StyledLine> lines{{{fBRIGHT_PURPLE, gameLine(ledger)}}, {}};
    const std::vector<std::string> table = dayTable(ledger);
    for (std::size_t row = 0; row < table.size(); ++row) lines.push_back({{row < 2 ? fYELLOW : fBRIGHT_WHITE, table[row]}});
    lines.emplace_back();
    if (look.chart) {
        for (auto& line : cashChart(ledger, look)) lines.push_back(std::move(line));
    }
    // The summary comes in every look; with the chart it follows the bars, and without it it
    // stands alone.
    for (const auto& line : cashSummary(ledger)) lines.push_back({{fBRIGHT_WHITE, line}});
    return lines;
}

std::string plainText(const std::vector<StyledLine>& lines) {
    std::string text;
    for (const StyledLine& line : lines) {
        // The colours are dropped and the runs of a line joined as they are.
        for (const Run& run : line) text += run.text;
        text += '\n';
    }
    return text;
}

std::optional<std::string> ledgerText(std::string_view gameFile, const LedgerLook& look) {
    const auto game = parseGameFile(gameFile);
    if (!game) return std::nullopt;
    // Replays with the default sharing and no scripted generator, and leaves the silent host set
    // on this thread.
    const auto ledger = ledgerOf(*game);
    if (!ledger) return std::nullopt;
    return plainText(ledgerLines(*ledger, look));
}

}  // namespace fizz
