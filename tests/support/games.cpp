#include "support/games.h"

namespace fizz::testing {

FakeHost scriptedGame(std::vector<std::string> typed, std::vector<int> randomNumbers) {
    FakeHost fake;
    fake.typed.assign(typed.begin(), typed.end());
    fake.randomNumbers.assign(randomNumbers.begin(), randomNumbers.end());
    return fake;
}

FakeHost twoDaysOfTheExamples(const std::function<void(FakeHost&)>& prepare) {
    FakeHost fake = scriptedGame({"5\n", "100\n", "1\n", "8\n", "4\n", "50\n", "1\n", "10\n", "2\n", "25\n"},
                                 {880, 0, 0, 0, 3, 2, 15, 135, 0});
    if (prepare) prepare(fake);
    return play(fake);
}

OneDay oneDayEndingWith(int cents, const std::string& goal) {
    // Starting cash 1000 + (cents mod 10); lemons at 10 cents, and a negative number of
    // lemons bought pays their price back. The stock is then below zero, nothing sells.
    const int start = 1000 + cents % 10;
    const int lemonsBought = -(cents - start) / 10;
    return {
        {"1\n", goal + "\n", "0\n", std::to_string(lemonsBought).append("\n"), "0\n", "0\n"},
        {start - 1000, 0, 0, 0, 0},
    };
}

}  // namespace fizz::testing
