// Numbers at the ends of their ranges, typed into whole games. Under the sanitizers
// these also show that no money or count computation overflows.

#include <gtest/gtest.h>

#include "support/fake_host.h"
#include "support/games.h"
#include "support/screen.h"

namespace fizz {
namespace {

using namespace fizz::testing;

// If the verdict has no newline after it, find gives npos and npos - start runs the substring to
// the end.
std::string verdictOf(const FakeHost& fake) {
    const auto start = fake.terminal.rfind("Your goal was");
    return start == std::string::npos ? "" : fake.terminal.substr(start, fake.terminal.find('\n', start) - start);
}

// Day 1 on $10.00 with sugar at 600 cents, lemons at 10 and water at 5.
TEST(Extremes, PurchasesBeyondTheMoneyRangeAreRefused) {
    // The verdict's $1e+07 fits the accepted refund of 100000000 lemons at 10 cents: $10,000,000
    // on top of $10, shown to six significant digits.
    FakeHost fake = scriptedGame({"1\n", "0\n", "2147483647\n", "0\n", "-2147483647\n", "-100000000\n", "0\n", "0\n"},
                                 {0, 0, 0, 0, 0});
    play(fake);
    // beforeRead.at(3) cuts the output where the fourth answer is about to be read, right after
    // the refused sugar answer, whose message starts at column 45 of row 18.
    const Screen afterSugar = Screen(std::string_view(fake.terminal).substr(0, fake.beforeRead.at(3)));
    EXPECT_EQ(afterSugar.row(18).substr(45), "to buy 2147483647 bags of sugar.");
    const Screen afterLemons = Screen(std::string_view(fake.terminal).substr(0, fake.beforeRead.at(5)));
    EXPECT_EQ(afterLemons.row(18).substr(45), "to buy -2147483647 lemons.")
        << "a refund that would carry the cash past its range is refused too";
    EXPECT_EQ(verdictOf(fake), "Your goal was $0 and you made $1e+07");
}

// At 2147483647 cents, 2 glasses make 4294967294 cents, shown as $4.29497e+07, but the cash stops
// at 2147483647 cents, $2.14748e+07; at -2147483648, 4 glasses make -8589934592 cents and the cash
// stops at -2147483648 cents.
TEST(Extremes, IncomesBeyondTheRangeSaturateTheCash) {
    // Capacity 4 (1 bag, 2 lemons, 1 litre); a chance of 100 sells 2 glasses even at
    // the dearest prices.
    const struct {
        std::string price;
        std::string income;
        std::string verdict;
    } cases[] = {
        {"2147483647", "Your total income for the day: $4.29497e+07",
         "Your goal was $0 and you made $2.14748e+07"},
        {"-2147483648", "Your total income for the day: $-8.58993e+07",
         "Your goal was $0 and you made $-2.14748e+07"},
    };
    for (const auto& c : cases) {
        FakeHost fake = scriptedGame({"1\n", "0\n", "1\n", "2\n", "1\n", c.price + "\n"}, {0, 0, 0, 0, 99});
        play(fake);
        const Screen stand(std::string_view(fake.terminal).substr(0, fake.atKeyWait.at(0)));
        // The negative price sells all 4 glasses the capacity allows; the dearest positive price
        // sells 2.
        EXPECT_EQ(stand.row(12), "Sales for the day are:         " + std::string(c.price[0] == '-' ? "4" : "2"));
        EXPECT_EQ(stand.row(14), c.income);
        EXPECT_EQ(verdictOf(fake), c.verdict);
    }
}

TEST(Extremes, LongestGamesAndHugeGoalsAreTakenAsTyped) {
    // beforeRead.at(2) is the first read after the two welcome questions, so the screen shows the
    // first day's header with the whole count of days.
    FakeHost fake = scriptedGame({"2147483647\n", "1e308\n", "0\n", "0\n", "0\n", "0\n"}, {});
    play(fake);
    const Screen day1(std::string_view(fake.terminal).substr(0, fake.beforeRead.at(2)));
    EXPECT_EQ(day1.row(1), "-------------- DAY 1 / 2147483647 --------------");
    FakeHost negative = scriptedGame({"-2147483648\n", "-1e308\n", "0\n", "0\n", "0\n", "0\n"}, {});
    play(negative);
    // With every purchase 0 the cash stays at the starting $10, while the goal is printed as
    // typed.
    EXPECT_EQ(verdictOf(negative), "Your goal was $-1e+308 and you made $10");
}

}  // namespace
}  // namespace fizz
