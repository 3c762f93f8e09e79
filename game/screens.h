#pragma once

#include <cstdint>

#include "game/state.h"

namespace fizz {

// The three screens of a day, in the order they are played.
void showDayStatus(GameState& state);
void buyAndSetPrice(GameState& state);
void runStand(GameState& state);

// Blocks until twice the whole seconds elapsed reach `seconds`: wait(1) returns at the
// first tick of the clock's seconds. Output that is not a terminal is not waited for.
// Returns early, with true, when the player presses Enter or Space to end the count.
bool wait(std::int32_t seconds);

// The platform generator's next number, for the rules that take chance.
int drawFromHost();

}  // namespace fizz
