// The middle of a day: buying sugar, lemons and water inside the store box, then setting
// the price of a glass where the market warnings were.

#include <limits>
#include <string_view>

#include "console/console.h"
#include "game/answers.h"
#include "game/screens.h"
#include "rules/sales.h"

namespace fizz {
namespace {

struct Item {
    std::string_view prompt;
    std::int32_t GameState::*price;
    std::string_view tail;   // after the amount in "to buy <amount>..."
    std::string_view retry;
    double GameState::*stock;
    std::int32_t GameState::*bought;
    int stockRow;
    bool wipeAmountWhenBought;
};

// In the order they are bought. The tails and retry lines differ on purpose: each is
// shaped to cover what the one before it left on the screen.
constexpr Item itemsToBuy[] = {
    {"How many bags of sugar would you like?", &GameState::sugarPrice, " bags of sugar.",
     "Please enter a new amount.", &GameState::sugar, &GameState::sugarBought, 5, true},
    {"How many lemons would you like to buy? ", &GameState::lemonPrice, " lemons.          ",
     "Please enter a new amount.\n", &GameState::lemons, &GameState::lemonsBought, 3, true},
    {"How many litres of water would you like? ", &GameState::waterPrice, " litres of water.\n",
     "Please enter a new amount.\n", &GameState::water, &GameState::waterBought, 4, false},
};

// Money is worked out in 64 bits: a purchase the cash cannot pay, or one whose refund
// would carry the cash past what it can hold, is refused.
bool canPay(std::int32_t cash, std::int64_t cost) {
    return cost <= cash && cash - cost <= std::numeric_limits<std::int32_t>::max();
}

void buy(GameState& state, const Item& item) {
    for (;;) {
        out() << inColor(fYELLOW) << at(3, 18) << asking(item.prompt);
        out() << inColor(fBRIGHT_TEAL) << at(20, 20);
        const std::int32_t amount = answerInteger(storeRightSide);
        out() << inColor(fBRIGHT_WHITE);
        const std::int64_t cost = std::int64_t{state.*item.price} * amount;
        if (!canPay(state.cash, cost)) {
            out() << at(45, 17) << "You do not have enough money ";
            out() << at(45, 18) << "to buy " << amount << item.tail;
            out() << at(45, 19) << item.retry;
            out() << at(20, 20) << "    ";
            out() << at(20, 20);
            continue;
        }
        state.cash = static_cast<std::int32_t>(state.cash - cost);
        out() << at(33, 6) << "      ";
        out() << at(33, 6) << inColor(fBRIGHT_GREEN) << state.cash / 100.0;
        out() << inColor(fBRIGHT_WHITE);
        if (item.wipeAmountWhenBought) out() << at(20, 20) << "    " << at(20, 20);
        state.*item.stock += amount;
        state.*item.bought = amount;
        out() << at(32, item.stockRow) << state.*item.stock;
        return;
    }
}

}  // namespace

void buyAndSetPrice(GameState& state) {
    for (const Item& item : itemsToBuy) buy(state, item);

    state.maxSales = getMaxSales(state.lemons, state.water, state.sugar);
    out() << at(32, 7) << state.maxSales;
    for (int row = 2; row <= 5; ++row) out() << at(45, row) << "                        ";
    out() << at(45, 2) << asking("Please enter the price ");
    out() << at(45, 3) << asking("of each glass (in cents): ");
    out() << at(45, 4);
    state.glassPrice = answerInteger();
    clearForNextScreen();
}

}  // namespace fizz
