#pragma once

#include <string>
#include <string_view>
#include <vector>

struct VTerm;

namespace fizz::testing {

// A real terminal emulator of fixed size, fed with what the game sent. Line feeds are
// fed as carriage return + line feed, as the terminal driver delivers them.
class Screen {
public:
    explicit Screen(std::string_view bytes = {}, int rows = 25, int columns = 80);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void feed(std::string_view bytes);
    // The text of a row, without trailing blanks.
    std::string row(int row) const;
    std::vector<std::string> rows(int first, int count) const;
    // The console colour (0-15) of the character in this cell, or -1 for the default.
    int colorAt(int column, int row) const;
    // The cursor as (column, row).
    std::pair<int, int> cursor() const;

private:
    VTerm* terminal_;
    int rows_;
    int columns_;
};

// Trailing blanks removed, as rows come back from Screen::row.
std::vector<std::string> trimmed(std::vector<std::string> lines);

}  // namespace fizz::testing
