#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/store.h"

namespace fizz::board {

// Text made safe inside HTML, in an element or a quoted attribute.
std::string escapeHtml(std::string_view text);

// "20261215" for that day's market, for a board's title and its address.
struct BoardView {
    BoardKey key;
    std::vector<BoardTable> tables;
    bool pageServed = false;  // the game's page is at /
    bool keyNeeded = false;   // posting takes the board's key
};

// The board as a page that reads without scripts, with a form to post a game file.
std::string boardHtml(const BoardView& view);
// The same as JSON: {"seed", "daily", "tables": [{"days", "rows": [...]}]}.
std::string boardJson(const BoardView& view);

// A short page that says one thing, for the answer to a form.
std::string messageHtml(std::string_view title, std::string_view message, std::string_view backTo);

// Money in cents as dollars: 123456 as "1,234.56", -5 as "-0.05".
std::string dollars(std::int64_t cents);

}  // namespace fizz::board
