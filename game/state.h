#pragma once

#include <cstdint>

namespace fizz {

// Everything one game keeps from the first question to the verdict. Money is in cents,
// except the goal, which is in dollars as the player typed it.
struct GameState {
    std::int32_t glassPrice = 0;
    std::int32_t cash = 0;
    std::int32_t day = 0;
    std::int32_t numDays = 0;
    double goal = 0;
    double lemons = 0;
    double water = 0;
    double sugar = 0;
    std::int32_t lemonPrice = 0;
    std::int32_t waterPrice = 0;
    std::int32_t sugarPrice = 0;
    // The amounts taken today (refused orders are not), in bags, lemons and litres.
    std::int32_t sugarBought = 0;
    std::int32_t lemonsBought = 0;
    std::int32_t waterBought = 0;
    std::int32_t maxSales = 0;
    std::int32_t sales = 0;
    // Wider than the rest: a day's takings at a huge price can pass the 32-bit range.
    std::int64_t income = 0;
};

}  // namespace fizz
