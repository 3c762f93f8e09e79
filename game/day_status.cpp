// The first screen of a day: header, inventory, the day's prices and news, the store.
// The purchases write into this screen afterwards, so every place here is fixed.

#include <string_view>

#include "console/console.h"
#include "game/answers.h"
#include "game/record.h"
#include "game/screens.h"
#include "rules/market.h"
#include "rules/sales.h"

namespace fizz {
namespace {

// The store's rows where the purchases are asked and typed: the answers stay left of its side.
constexpr std::string_view purchaseRow = " |                                         |\n";
static_assert(purchaseRow.find('|', 2) == storeRightSide);

void drawHeaderAndInventory(const GameState& state) {
    out() << "\n-------------- DAY " << inColor(fBRIGHT_PURPLE) << state.day << inColor(fBRIGHT_WHITE) << " / "
          << inColor(fBRIGHT_PURPLE) << state.numDays << inColor(fBRIGHT_WHITE) << " --------------\n";
    out() << "| Your current inventory:             |\n";
    out() << "|\tNumber of Lemons:\t" << state.lemons << "     |\n";
    out() << "|\tLitres of Water:\t" << state.water << "     |\n";
    out() << "|\tBags of Sugar:\t\t" << state.sugar << "     |\n";
    out() << "|\tTotal Cash \t\t$" << state.cash / 100.0 << "|\n";
    out() << "| Max # Glasses You Can Sell:\t" << getMaxSales(state.lemons, state.water, state.sugar) << "     |\n";
    out() << "----------------------------------------\n";
}

// Written over whatever the inventory left from column 45 on; nothing is cleared first.
void drawMarketWarnings(const GameState& state) {
    out() << inColor(fYELLOW) << at(45, 2) << "Global Market Warnings";
    out() << at(45, 3) << "----------------------";
    int row = 5;
    for (const auto line : marketNotice(state.lemonPrice)) out() << at(45, row++) << line;
}

void drawGroceryStore(const GameState& state) {
    out() << at(0, storeTopRow) << inColor(fBRIGHT_BLUE) << "____________________________________________\n";
    out() << "|                                           |\n";
    out() << "|               " << inColor(fYELLOW) << "GROCERY STORE" << inColor(fBRIGHT_BLUE) << "               |\n";
    out() << "|               " << inColor(fYELLOW) << "Sugar :" << inColor(fBRIGHT_TEAL) << "  $" << state.sugarPrice / 100.0
          << inColor(fBRIGHT_BLUE) << "              |\n";
    out() << "|               " << inColor(fYELLOW) << "Water :  " << inColor(fBRIGHT_TEAL) << "$" << state.waterPrice / 100.0
          << inColor(fBRIGHT_BLUE) << "              |\n";
    out() << "|               " << inColor(fYELLOW) << "Lemons:" << inColor(fBRIGHT_TEAL) << "  $" << state.lemonPrice / 100.0
          << inColor(fBRIGHT_BLUE) << "              |\n";
    out() << "|___________________________________________|\n";
    for (int row = storeTopRow + 7; row < storeBottomRow; ++row) out() << purchaseRow;
    out() << " |_________________________________________|\n";
}

}  // namespace

void showDayStatus(GameState& state) {
    drawHeaderAndInventory(state);
    const GroceryPrices prices = drawPrices(state.cash, drawChance);
    state.lemonPrice = prices.lemonPrice;
    state.waterPrice = prices.waterPrice;
    state.sugarPrice = prices.sugarPrice;
    checkpoint(dayEntry(state.day, state.cash, state.sugarPrice, state.waterPrice, state.lemonPrice));
    drawMarketWarnings(state);
    drawGroceryStore(state);
}

}  // namespace fizz
