/*
 * Draws a day's grocery prices and picks the market news that a lemon price brings.
 */
#include "rules/market.h"

#include <array>

namespace fizz {
namespace {

constexpr std::array<std::string_view, 2> farmersStrike{
    "Florida Farmer's Strike!",
    "Price of Lemons is UPPPPP!!!!\n",
};

constexpr std::array<std::string_view, 4> lemonsDestroyed{
    "US Army declares lemons",
    "an Homeland Security Threat.",
    "All have been destroyed. Prices ",
    "skyrocket!",
};

constexpr std::array<std::string_view, 2> cheapImports{
    "Bulgaria is now exporting \n",
    "millions of lemons! CHEAP!!!!\n",
};

}  // namespace

GroceryPrices drawPrices(std::int32_t cash, const Draw& draw) {
    // Above wideMarketCash the ranges widen: lemons cost 10 to 89 cents instead of 10 to 49, water
    // 5 to 59 instead of 5 to 29, and sugar 600 to 1199 instead of 600 to 899.
    const bool wide = cash > wideMarketCash;
    GroceryPrices prices;
    prices.lemonPrice = draw() % (wide ? 80 : 40) + 10;
    prices.waterPrice = draw() % (wide ? 55 : 25) + 5;
    prices.sugarPrice = draw() % (wide ? 600 : 300) + 600;
    return prices;
}

std::span<const std::string_view> marketNotice(std::int32_t lemonPrice) {
    // Checked from the top, so a price above 80 brings only the strike; prices above 70 come only
    // from the wide market.
    if (lemonPrice > 80) return farmersStrike;
    if (lemonPrice > 70) return lemonsDestroyed;
    if (lemonPrice <= 14) return cheapImports;
    return {};
}

}  // namespace fizz
