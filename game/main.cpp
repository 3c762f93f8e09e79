#include "console/terminal.h"
#include "game/game.h"

int main() {
    const auto terminal = fizz::openTerminal();
    fizz::setHost(*terminal);
    return fizz::playGame();
}
