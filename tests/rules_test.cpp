#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "rules/market.h"
#include "rules/sales.h"

namespace fizz {
namespace {

// Hands out chosen numbers and counts how many were taken.
struct ChosenDraws {
    std::vector<int> numbers;
    std::size_t taken = 0;
    Draw draw() {
        return [this] { return numbers.at(taken++); };
    }
};

struct SalesCase {
    std::int32_t price;
    std::int32_t maxSales;
    int drawn;  // what the generator yields; the chance is drawn % 100 + 1
    std::int32_t sales;
};

TEST(GetSales, MatchesWorkedExamplesAndClamps) {
    const SalesCase cases[] = {
        {25, 40, 49, 28},    // chance 50, target 92
        {300, 40, 99, 20},   // chance 100, target 1
        {7, 37, 99, 36},     // target 98
        {6, 37, 99, 37},     // target 99: chance 100 sells the whole capacity
        {1000, 10, 99, 5},   // sells as if 300 cents
        {301, 10, 99, 5},
        {0, 37, 99, 37},     // sells as if 1 cent
        {-50, 37, 199, 37},  // only the remainder by 100 counts
        {3, 100, 0, 50},     // chance 1, target 100: midpoint 50.5, the half goes to chance
        {0, 0, 42, 0},
        {25, -40, 49, -28},  // a negative capacity sells negatively
        {25, std::numeric_limits<std::int32_t>::max(), 99, 2061584301},
    };
    for (const auto& c : cases) {
        ChosenDraws chosen{{c.drawn}};
        EXPECT_EQ(getSales(c.price, c.maxSales, chosen.draw()), c.sales)
            << "price " << c.price << ", capacity " << c.maxSales << ", draw " << c.drawn;
        EXPECT_EQ(chosen.taken, 1u) << "exactly one number per call";
    }
}

TEST(DemandTarget, FallsOnePointEveryThreeCents) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {1, 100}, {2, 100}, {3, 100}, {4, 99}, {6, 99}, {7, 98}, {297, 2}, {298, 1},
        {300, 1}, {301, 1}, {0, 100}, {-7, 100}, {std::numeric_limits<std::int32_t>::min(), 100},
    };
    for (const auto& [price, target] : cases) EXPECT_EQ(demandTarget(price), target) << "price " << price;
    // At every multiple of 3 the target is that of the two cents below it, never one lower.
    for (std::int32_t price = 3; price <= 300; price += 3) {
        EXPECT_EQ(demandTarget(price), demandTarget(price - 2)) << "price " << price;
    }
}

TEST(GetMaxSales, SmallestOfTheTruncatedProducts) {
    struct Case {
        double lemons, water, sugar;
        std::int32_t capacity;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {8, 4, 1, 16},
        {4.5, 2.25, 1 - 7.0 / 196, 9},
        {14.5, 4.25, 2 - 7.0 / 196, 17},
        {1.5, 0.2, 0.01, 0},            // 3, 0 and 1
        {1.5, 10, 0.01, 1},             // sugar alone is the limit
        {100, 100, -0.01, -1},          // a 196th of a bag below zero, and more
        {100, -0.2, 100, 0},            // between -1 and 0 truncates to 0
        {-0.5, 100, 100, -1},
        {1e12, 1e12, 1e12, std::numeric_limits<std::int32_t>::max()},
        {-1e12, 5, 5, std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getMaxSales(c.lemons, c.water, c.sugar), c.capacity)
            << c.lemons << " lemons, " << c.water << " litres, " << c.sugar << " bags";
    }
}

TEST(Consume, TakesTheRecipeOfEachGlass) {
    const Stock left = consume({8, 4, 1}, 7);
    EXPECT_DOUBLE_EQ(left.lemons, 4.5);
    EXPECT_DOUBLE_EQ(left.water, 2.25);
    EXPECT_DOUBLE_EQ(left.sugar, 1 - 7.0 / 196);
    const Stock back = consume({1, 1, 1}, -4);
    EXPECT_DOUBLE_EQ(back.lemons, 3);
    EXPECT_DOUBLE_EQ(back.water, 2);
}

TEST(DrawPrices, RangesWidenAbove2000CentsAndDrawLemonsWaterSugar) {
    struct Case {
        std::int32_t cash;
        std::vector<int> drawn;
        GroceryPrices prices;
    };
    const Case cases[] = {
        {2000, {39, 24, 299}, {49, 29, 899}},
        {2000, {40, 25, 300}, {10, 5, 600}},
        {2001, {39, 24, 299}, {49, 29, 899}},
        {2001, {79, 54, 599}, {89, 59, 1199}},
        {2001, {80, 55, 600}, {10, 5, 600}},
        {-500, {2, 15, 135}, {12, 20, 735}},
    };
    for (const auto& c : cases) {
        ChosenDraws chosen{c.drawn};
        const GroceryPrices prices = drawPrices(c.cash, chosen.draw());
        EXPECT_EQ(prices.lemonPrice, c.prices.lemonPrice) << "cash " << c.cash;
        EXPECT_EQ(prices.waterPrice, c.prices.waterPrice) << "cash " << c.cash;
        EXPECT_EQ(prices.sugarPrice, c.prices.sugarPrice) << "cash " << c.cash;
        EXPECT_EQ(chosen.taken, 3u);
    }
}

TEST(MarketNotice, LemonPriceSelectsTheNews) {
    const std::pair<std::int32_t, std::string_view> cases[] = {
        {89, "Florida Farmer's Strike!"}, {81, "Florida Farmer's Strike!"},
        {80, "US Army declares lemons"},  {71, "US Army declares lemons"},
        {70, ""}, {15, ""},
        {14, "Bulgaria is now exporting \n"}, {10, "Bulgaria is now exporting \n"},
    };
    for (const auto& [price, firstLine] : cases) {
        const auto notice = marketNotice(price);
        EXPECT_EQ(notice.empty() ? std::string_view{} : notice.front(), firstLine) << "lemon price " << price;
    }
    EXPECT_EQ(marketNotice(81).size(), 2u);
    EXPECT_EQ(marketNotice(75).size(), 4u);
    EXPECT_EQ(marketNotice(75)[3], "skyrocket!");
    EXPECT_EQ(marketNotice(12)[1], "millions of lemons! CHEAP!!!!\n");
}

}  // namespace
}  // namespace fizz
