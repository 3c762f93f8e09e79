#pragma once

#include <string>
#include <vector>

#include "support/fake_host.h"

namespace fizz::testing {

// A game on a fake terminal with these typed lines and random numbers.
FakeHost scriptedGame(std::vector<std::string> typed, std::vector<int> randomNumbers);

// Random numbers and typed lines of a one-day game that ends with exactly this much cash
// (cents, from 1000 up): the cash is raised by selling lemons back to the grocery.
struct OneDay {
    std::vector<std::string> typed;
    std::vector<int> randomNumbers;
};
OneDay oneDayEndingWith(int cents, const std::string& goal);

}  // namespace fizz::testing
