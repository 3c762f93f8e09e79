// The last screen of a day: the stand with its price, the sales counted up one clock
// second at a time, the day's income.

#include <algorithm>
#include <limits>

#include "console/console.h"
#include "console/host.h"
#include "console/input.h"
#include "game/answers.h"
#include "game/screens.h"
#include "rules/sales.h"

namespace fizz {
namespace {

void drawStand(const GameState& state) {
    out() << inColor(fBRIGHT_BLUE) << "__________________________\n";
    out() << "|       |      |         |\n";
    out() << "|       |" << inColor(fYELLOW) << " OPEN" << inColor(fBRIGHT_BLUE) << " |         |\n";
    out() << "|       |______|         |\n";
    out() << "|========================|\n";
    out() << " |                      |\n";
    out() << " |   " << inColor(fYELLOW) << "FIZZWHISTLETON" << inColor(fBRIGHT_BLUE) << "     |\n";
    out() << " |      " << inColor(fBRIGHT_RED) << state.glassPrice << " cents" << inColor(fBRIGHT_BLUE) << "        |\n";
    out() << " |                      |\n";
    out() << " |______________________|\n";
    out() << inColor(fBRIGHT_WHITE);
}

std::int32_t addSaturating(std::int32_t cash, std::int64_t income) {
    const std::int64_t total = std::int64_t{cash} + income;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool wait(std::int32_t seconds) {
    flushOutput();
    // Nobody watches a count written to a transcript or played again unseen; one watched
    // again goes at its watcher's pace.
    if (!watched() || countStepWatched()) return false;
    const auto wanted = static_cast<float>(seconds);
    float elapsed = 0;
    const std::time_t start = host().now();
    while (wanted > elapsed) {
        elapsed = static_cast<float>(std::difftime(host().now(), start));
        elapsed = elapsed + elapsed;
        if (wanted > elapsed && sleepUntilNextSecond()) return true;
    }
    return false;
}

void runStand(GameState& state) {
    drawStand(state);

    state.sales = getSales(state.glassPrice, state.maxSales, drawChance);
    state.income = std::int64_t{state.sales} * state.glassPrice;
    const Stock left = consume({state.lemons, state.water, state.sugar}, state.sales);
    state.lemons = left.lemons;
    state.water = left.water;
    state.sugar = left.sugar;

    out() << at(0, 12) << "Sales for the day are: " << inColor(fBRIGHT_TEAL);
    // Each step is written over the one before and is never shorter, so where nobody
    // watches the count, its last step alone leaves the same screen.
    const std::int64_t firstShown = watched() ? 0 : std::max(state.sales, 0);
    const auto showCount = [](std::int64_t shown) { out() << at(30, 12) << " " << shown; };
    for (std::int64_t shown = firstShown; shown <= state.sales; ++shown) {
        showCount(shown);
        // Enter or Space: the last figure at once, and the income with it.
        if (wait(1) && shown < state.sales) {
            showCount(state.sales);
            break;
        }
    }
    out() << at(0, 14) << inColor(fBRIGHT_WHITE) << "Your total income for the day: $";
    out() << at(30, 14) << inColor(fBRIGHT_TEAL) << " $" << state.income / 100.0 << "\n\n";
    out() << inColor(fBRIGHT_WHITE);
    pauseOrPass();
    clearForNextScreen();
    state.cash = addSaturating(state.cash, state.income);
}

}  // namespace fizz
