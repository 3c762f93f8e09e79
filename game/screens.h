#pragma once

#include <cstdint>

#include "console/host.h"
#include "game/state.h"

namespace fizz {

// The day's first screen reaches lowest of all: the grocery store's box, from row 10 to
// row 21 (the purchases are typed inside it).
constexpr int storeTopRow = 10;
constexpr int storeBottomRow = 21;
// The column of the box's right side on the rows where the purchases are asked.
constexpr int storeRightSide = 43;

// The smallest terminal every screen fits without scrolling: the 80 columns the screens
// are drawn for, and rows down to the one that the line break ending the store's bottom
// row moves the cursor to.
constexpr TerminalSize smallestTerminal{80, storeBottomRow + 2};

// The three screens of a day, in the order they are played.
void showDayStatus(GameState& state);
void buyAndSetPrice(GameState& state);
void runStand(GameState& state);

// Blocks until twice the whole seconds elapsed reach `seconds`: wait(1) returns at the
// first tick of the clock's seconds. Output that is not a terminal is not waited for.
// Returns early, with true, when the player presses Enter or Space to end the count.
bool wait(std::int32_t seconds);

// The next number of the game's generator, for the rules that take chance.
int drawChance();

}  // namespace fizz
