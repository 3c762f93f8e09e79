#pragma once

#include <cstdint>

#include "rules/draw.h"

namespace fizz {

// The recipe, per glass sold.
constexpr double glassesPerLemon = 2;
constexpr double glassesPerLitre = 4;
constexpr double glassesPerBag = 196;

// How many glasses the stock allows: the smallest of what the lemons, the water and the
// sugar make, each product cut toward zero on its own. A product beyond the 32-bit range
// counts as the nearest end of that range.
std::int32_t getMaxSales(double lemons, double water, double sugar);

// The glasses sold today at this price per glass (cents), given the capacity. Takes
// exactly one number from `draw`, first, whatever the arguments.
std::int32_t getSales(std::int32_t price, std::int32_t maxSales, const Draw& draw);

// What the day's sales take from the stock.
struct Stock {
    double lemons = 0;
    double water = 0;
    double sugar = 0;
};
Stock consume(Stock stock, std::int32_t sales);

// The part of getSales that does not depend on chance: the demand target for a price.
std::int32_t demandTarget(std::int32_t price);

// Cuts toward zero; values beyond the 32-bit range become its nearest end, NaN becomes 0.
std::int32_t truncateToInt32(double value);

}  // namespace fizz
