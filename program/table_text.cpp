/*
 * Formats money, and lines up text in columns, for the tables the program prints.
 */
#include "program/table_text.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace fizz {

std::string dollarsAndCents(double cents) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    // Beyond ten trillion dollars (a goal typed as 1e300) the cents say nothing, and the
    // digits would not fit a line.
    if (std::fabs(cents) >= 1e15) {
        stream << std::setprecision(6) << cents / 100.0;
    } else {
        // Fixed notation keeps both decimals even for whole dollars: 200 cents print as 2.00.
        stream << std::fixed << std::setprecision(2) << cents / 100.0;
    }
    return stream.str();
}

std::vector<std::string> alignColumns(const std::vector<std::vector<std::string>>& rows,
                                      const std::vector<bool>& leftAligned) {
    // A first pass finds each column's width over all rows, including rows of different lengths,
    // since no line can be padded before every width is known.
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t column = 0; column < row.size(); ++column) widths[column] = std::max(widths[column], row[column].size());
    }
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            // Example: a column 5 wide holding "12" gets three spaces, before the cell when
            // aligned right and after it when aligned left.
            const std::string padding(widths[column] - row[column].size(), ' ');
            const bool left = column < leftAligned.size() && leftAligned[column];
            if (column > 0) line += "  ";
            line += left ? row[column] + padding : padding + row[column];
        }
        while (line.ends_with(' ')) line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace fizz
