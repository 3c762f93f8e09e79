/*
 * Gives the text a Screen is expected to show for day 2 of the example game in
 * twoDaysOfTheExamples, with the grocery's first question on screen.
 */
#pragma once

#include <string>
#include <vector>

namespace fizz::testing {

// Day 2 of 5 of the examples' game (see twoDaysOfTheExamples), once the first question is
// on the screen: rows 0 to 21.
inline std::vector<std::string> dayStatusExample() {
    // The values follow from day 1: 1 - 7/196 = 189/196 bags is shown as 0.964286, a sugar price
    // of 735 cents is shown as $7.35, and 20 and 12 cents are shown as $0.2 and $0.12.
    return {
        "",
        "-------------- DAY 2 / 5 --------------",
        "| Your current inventory:             |      Global Market Warnings",
        "|       Number of Lemons:       4.5     |    ----------------------",
        "|       Litres of Water:        2.25     |",
        "|       Bags of Sugar:          0.964286     Bulgaria is now exporting ",
        "|       Total Cash              $15.3|       millions of lemons! CHEAP!!!!",
        "| Max # Glasses You Can Sell:   9     |",
        "----------------------------------------",
        "",
        "____________________________________________",
        "|                                           |",
        "|               GROCERY STORE               |",
        "|               Sugar :  $7.35              |",
        "|               Water :  $0.2              |",
        "|               Lemons:  $0.12              |",
        "|___________________________________________|",
        " |                                         |",
        " | How many bags of sugar would you like?  |",
        " |                                         |",
        " |                                         |",
        " |_________________________________________|",
    };
}

}  // namespace fizz::testing
