// The last screen of a day: the stand with its price, the sales counted up one clock
// second at a time, the day's income.

#include <algorithm>
#include <limits>

#include "console/console.h"
#include "console/host.h"
#include "console/input.h"
#include "game/screens.h"
#include "rules/sales.h"

namespace fizz {
namespace {

void drawStand(const GameState& state) {
    out() << in(fBRIGHT_BLUE) << "__________________________\n";
    out() << "|       |      |         |\n";
    out() << "|       |" << in(fYELLOW) << " OPEN" << in(fBRIGHT_BLUE) << " |         |\n";
    out() << "|       |______|         |\n";
    out() << "|========================|\n";
    out() << " |                      |\n";
    out() << " |   " << in(fYELLOW) << "FIZZWHISTLETON" << in(fBRIGHT_BLUE) << "     |\n";
    out() << " |      " << in(fBRIGHT_RED) << state.glassPrice << " cents" << in(fBRIGHT_BLUE) << "        |\n";
    out() << " |                      |\n";
    out() << " |______________________|\n";
    out() << in(fBRIGHT_WHITE);
}

std::int32_t addSaturating(std::int32_t cash, std::int64_t income) {
    const std::int64_t total = std::int64_t{cash} + income;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void wait(std::int32_t seconds) {
    flushOutput();
    const auto wanted = static_cast<float>(seconds);
    float elapsed = 0;
    const std::time_t start = host().now();
    while (wanted > elapsed) {
        elapsed = static_cast<float>(std::difftime(host().now(), start));
        elapsed = elapsed + elapsed;
        if (wanted > elapsed) host().nap();
    }
}

void runStand(GameState& state) {
    drawStand(state);

    state.sales = getSales(state.glassPrice, state.maxSales, drawFromHost);
    state.income = std::int64_t{state.sales} * state.glassPrice;
    const Stock left = consume({state.lemons, state.water, state.sugar}, state.sales);
    state.lemons = left.lemons;
    state.water = left.water;
    state.sugar = left.sugar;

    out() << at(0, 12) << "Sales for the day are: " << in(fBRIGHT_TEAL);
    for (std::int64_t shown = 0; shown <= state.sales; ++shown) {
        out() << at(30, 12) << " " << shown;
        wait(1);
    }
    out() << at(0, 14) << in(fBRIGHT_WHITE) << "Your total income for the day: $";
    out() << at(30, 14) << in(fBRIGHT_TEAL) << " $" << state.income / 100.0 << "\n\n";
    out() << in(fBRIGHT_WHITE);
    pause();
    clearScreen();
    state.cash = addSaturating(state.cash, state.income);
}

}  // namespace fizz
