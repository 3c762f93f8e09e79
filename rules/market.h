#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "rules/draw.h"

namespace fizz {

// Cents per lemon, per litre of water and per bag of sugar, for one day.
struct GroceryPrices {
    std::int32_t lemonPrice = 0;
    std::int32_t waterPrice = 0;
    std::int32_t sugarPrice = 0;
};

// Above this much cash (cents) the grocery's prices swing wider.
constexpr std::int32_t wideMarketCash = 2000;

// The day's prices, drawn lemons first, then water, then sugar: three numbers from `draw`.
GroceryPrices drawPrices(std::int32_t cash, const Draw& draw);

// The market news the lemon price makes, line by line; empty on a quiet day. The line
// breaks and trailing spaces inside the lines belong to them.
std::span<const std::string_view> marketNotice(std::int32_t lemonPrice);

}  // namespace fizz
