#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "support/fake_host.h"

namespace fizz::testing {

// Keeps a game's entries in memory, each one as the game gives it, and counts its scores.
struct Recorder final : GameRecorder {
    std::vector<std::string> entries;
    int scores = 0;
    bool keep(std::string_view entry) override {
        entries.emplace_back(entry);
        return true;
    }
    void keepScore(const GameResult&) override { ++scores; }
};

// A game on a fake terminal with these typed lines and random numbers.
FakeHost scriptedGame(std::vector<std::string> typed, std::vector<int> randomNumbers);

// Two days of a five-day game. Day 1: $18.80 to start, the cheapest prices, 1 bag, 8
// lemons and 4 litres bought, 7 glasses sold at 50 cents. That leaves day 2 with 4.5
// lemons, 2.25 litres, 1 - 7/196 bags and $15.30, and prices of 735, 20 and 12 cents.
// Day 2 buys 1 bag, 10 lemons and 2 litres and sells 7 glasses at 25 cents.
// `prepare` may set the host up before the game starts.
FakeHost twoDaysOfTheExamples(const std::function<void(FakeHost&)>& prepare = {});
// Reads of that game: the days, the goal, then four a day.
constexpr int daySugarRead = 6;
constexpr int dayPriceRead = 9;

// Random numbers and typed lines of a one-day game that ends with exactly this much cash
// (cents, from 1000 up): the cash is raised by selling lemons back to the grocery.
struct OneDay {
    std::vector<std::string> typed;
    std::vector<int> randomNumbers;
};
OneDay oneDayEndingWith(int cents, const std::string& goal);

}  // namespace fizz::testing
