#pragma once

#include <string>
#include <vector>

namespace fizz {

// Cents as dollars with two decimals, in the classic locale: 1530 as 15.30; from ten
// trillion dollars on, with six significant digits (1e+300).
std::string dollarsAndCents(double cents);

// Rows of cells as lines of text, each column as wide as its widest cell, two spaces
// apart; numbers to the right, words to the left (leftAligned, one flag a column), no
// blanks at a line's end.
std::vector<std::string> alignColumns(const std::vector<std::vector<std::string>>& rows,
                                      const std::vector<bool>& leftAligned);

}  // namespace fizz
