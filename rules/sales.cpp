#include "rules/sales.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fizz {

std::int32_t truncateToInt32(double value) {
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(value)) return 0;
    if (value <= lowest) return std::numeric_limits<std::int32_t>::min();
    if (value >= highest) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

std::int32_t getMaxSales(double lemons, double water, double sugar) {
    const std::int32_t fromLemons = truncateToInt32(glassesPerLemon * lemons);
    const std::int32_t fromWater = truncateToInt32(glassesPerLitre * water);
    const std::int32_t fromSugar = truncateToInt32(glassesPerBag * sugar);
    return std::min({fromLemons, fromWater, fromSugar});
}

std::int32_t demandTarget(std::int32_t price) {
    // Prices of 0 or less sell as if they were 1 cent, prices above 300 as if 300. Every
    // three cents cost one point of demand, and 1 to 3 cents all draw full demand.
    const std::int32_t clamped = std::clamp(price, 1, 300);
    return 100 - (clamped - 1) / 3;
}

std::int32_t getSales(std::int32_t price, std::int32_t maxSales, const Draw& draw) {
    const std::int32_t chance = draw() % 100 + 1;
    const std::int32_t target = demandTarget(price);
    // The midpoint of chance and target, a half going toward chance.
    const std::int32_t share = chance - (chance - target) / 2;
    return truncateToInt32(maxSales * (share / 100.0));
}

Stock consume(Stock stock, std::int32_t sales) {
    stock.lemons -= sales / glassesPerLemon;
    stock.water -= sales / glassesPerLitre;
    stock.sugar -= sales / glassesPerBag;
    return stock;
}

}  // namespace fizz
