#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fizz {

// What the terminal shows: every cell's character and colours, and the cursor. It is fed
// what the game sends and what the terminal echoes, and follows the terminal's own rules:
// tab stops every 8 columns, a line feed that also returns the carriage (as the terminal
// driver delivers it), the cursor held on the last column until the next character,
// scrolling at the bottom, and characters two cells wide. From it the game knows where
// the cursor is, what a wipe must blank, and how to paint the whole screen again.
class ScreenModel {
public:
    // The terminal's own colours, for cells the game has not drawn on.
    static constexpr std::uint16_t terminalColors = 0xFFFF;
    // A cell blanked by a clear or a scroll takes only the background in force: this
    // bit marks such a cell, whose foreground is the terminal's own.
    static constexpr std::uint16_t backgroundOnly = 0x100;
    static std::uint16_t blanked(std::uint16_t attribute) {
        return attribute == terminalColors ? terminalColors : static_cast<std::uint16_t>(backgroundOnly | (attribute & 0xF0));
    }

    struct Cell {
        std::string glyph = " ";  // UTF-8; empty for the right half of a wide character
        std::uint16_t attribute = terminalColors;
        // When a character was last put here, counted in characters put (0: never since a
        // clear or a scroll), so that text written again with the same words counts as new.
        std::uint64_t written = 0;
    };
    struct Position {
        int column = 0;  // equals columns() while the cursor is held after the last column
        int row = 0;
    };

    ScreenModel(int columns = 80, int rows = 25);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // Keeps what fits of the cells from the top-left; the cursor stays on the screen.
    void resize(int columns, int rows);

    // Every cell blank in the attribute in force, the cursor at the top-left.
    void clear();
    // Moves as a terminal does: a place beyond an edge is taken as that edge.
    void moveTo(int column, int row);
    void setAttribute(std::uint16_t attribute) { attribute_ = attribute; }
    std::uint16_t attribute() const { return attribute_; }

    // Text the game sends: UTF-8, line feeds, carriage returns and tabs.
    void write(std::string_view text);
    // Typed bytes as the terminal driver echoes them: control characters as ^X.
    void echo(std::string_view typed);
    // The echo of typed bytes, as text a terminal can be sent.
    static std::string echoed(std::string_view typed);

    Position cursor() const { return cursor_; }
    const Cell& cell(int column, int row) const;
    // The row's text without its trailing blanks.
    std::string rowText(int row) const;
    // The lowest row holding something other than blanks; -1 on a blank screen.
    int lowestRowWithText() const;
    // How many lines have scrolled off the top.
    long long scrolledLines() const { return scrolled_; }
    // How many characters have been put so far; a cell whose `written` is above an
    // earlier count was written since.
    std::uint64_t charactersPut() const { return charactersPut_; }

private:
    Cell& at(int column, int row);
    void put(char32_t codepoint, std::string_view glyph);
    void lineFeed();

    int columns_;
    int rows_;
    std::vector<Cell> cells_;
    Position cursor_;
    std::uint16_t attribute_ = terminalColors;
    long long scrolled_ = 0;
    std::uint64_t charactersPut_ = 0;
    std::string partialCharacter_;  // the first bytes of a UTF-8 character still to come
};

// How many cells a character takes on a terminal: 0 for combining marks, 2 for wide
// East Asian characters and emoji, 1 for the rest.
int cellWidth(char32_t codepoint);

// The code point of one whole, well-formed UTF-8 character; U+FFFD otherwise.
char32_t decodeCharacter(std::string_view sequence);

}  // namespace fizz
