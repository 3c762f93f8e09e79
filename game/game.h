#pragma once

namespace fizz {

// Plays one whole game on the current host, from the welcome to the verdict, and returns
// the exit status (always 0). The end of input ends the game early, cleanly.
int playGame();

}  // namespace fizz
