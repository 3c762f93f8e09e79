/*
 * Wraps whichever emulator makeEmulator provides. Bytes pass through feed, which rewrites line
 * endings. Text comes back one cell at a time and is trimmed on the right, and colours are
 * renumbered from terminal order to console order.
 */
#include "support/screen.h"

namespace fizz::testing {
namespace {

std::string trimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

Screen::Screen(std::string_view bytes, int rows, int columns)
    : emulator_(makeEmulator(rows, columns)), rows_(rows), columns_(columns) {
    feed(bytes);
}

Screen::~Screen() = default;

void Screen::feed(std::string_view bytes) {
    std::string translated;
    translated.reserve(bytes.size());
    for (const char c : bytes) {
        // Without the added carriage return, text after a newline would start in the column where
        // the previous line ended.
        if (c == '\n') translated.push_back('\r');
        translated.push_back(c);
    }
    emulator_->input(translated);
}

std::string Screen::row(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) text.push_back(emulator_->characterAt(column, row));
    return trimRight(text);
}

std::vector<std::string> Screen::rows(int first, int count) const {
    std::vector<std::string> lines;
    // The count is clipped to the screen: rows(20, 10) on 25 rows returns 5 lines.
    for (int r = first; r < first + count && r < rows_; ++r) lines.push_back(row(r));
    return lines;
}

namespace {

// Terminal colour numbers keep red in bit 0 and blue in bit 2; the console the reverse.
int consoleColor(int index) {
    // -1, meaning the default colour, passes through unchanged.
    if (index < 0) return -1;
    // Swaps bits 0 and 2 and keeps bright (8) and green (2) as they are: terminal 1 gives console
    // 4, terminal 3 gives 6, and terminal 9 gives 12.
    return (index & 8) | ((index & 1) ? 4 : 0) | (index & 2) | ((index & 4) ? 1 : 0);
}

}  // namespace

int Screen::colorAt(int column, int row) const { return consoleColor(emulator_->colorIndexAt(column, row)); }

int Screen::backgroundAt(int column, int row) const { return consoleColor(emulator_->backgroundIndexAt(column, row)); }

std::pair<int, int> Screen::cursor() const { return emulator_->cursor(); }

char32_t Screen::characterAt(int column, int row) const { return emulator_->codepointAt(column, row); }

std::vector<std::string> trimmed(std::vector<std::string> lines) {
    for (auto& line : lines) line = trimRight(line);
    return lines;
}

}  // namespace fizz::testing
