#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

#include "console/colors.h"

namespace fizz {

struct ConsoleCoord {
    std::int16_t X = 0;
    std::int16_t Y = 0;
};

#ifdef _WIN32
using ConsoleHandle = void*;
#else
using ConsoleHandle = int;
#endif

// The console state. The attribute in force is always foregroundColor | backgroundColor.
extern ConsoleHandle hOutput;
extern std::uint32_t cWritten;
extern std::int32_t fSuccess;
extern ConsoleCoord coord;
extern ConsoleCoord coord2;
extern std::uint16_t foregroundColor;
extern std::uint16_t backgroundColor;
extern char chFillChar;

void initScreen(std::uint16_t foreground, std::uint16_t background);
void setForegroundColor(std::uint16_t color);
void setBackgroundColor(std::uint16_t color);
void setColors(std::uint16_t foreground, std::uint16_t background);
// Column x, row y, from (0, 0) at the top-left of the screen.
void setCoord(std::int32_t x, std::int32_t y);

// Whether colours are drawn at all (not when the player has set NO_COLOR); on by default.
void useColors(bool enabled);

// Blanks the whole screen and leaves the cursor at (0, 0).
void clearScreen();

// Every piece of game text goes to this stream. It waits in memory, in order with the
// colour changes and cursor moves, and reaches the terminal in one write at
// flushOutput(), which is called whenever the game is about to block.
std::ostream& out();
void flushOutput();

// Stream helpers, so that a row of a screen reads like the picture it draws:
//   out() << at(3, 18) << in(fYELLOW) << "How many bags of sugar would you like?";
struct CursorMove {
    std::int32_t x;
    std::int32_t y;
};
struct ColorChange {
    std::uint16_t color;
};
inline CursorMove at(std::int32_t x, std::int32_t y) { return {x, y}; }
inline ColorChange in(std::int32_t color) { return {static_cast<std::uint16_t>(color)}; }
std::ostream& operator<<(std::ostream& stream, CursorMove move);
std::ostream& operator<<(std::ostream& stream, ColorChange change);

// Where the characters the player types will be echoed.
struct InputPlace {
    int column = 0;
    int row = 0;
};
InputPlace inputPlace();
// The terminal echoed these typed bytes at the cursor.
void noteEchoed(std::string_view typed);
// Blanks what was typed (and echoed) from `place` on, and puts the cursor back there.
void wipeTyped(InputPlace place, std::string_view typed);
// Leaves the cursor at the start of a line below everything the game has drawn.
void leaveOnFreshLine();

}  // namespace fizz
