#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys.h"

namespace fizz {

// Thrown when standard input ends (Ctrl-D, the end of a pipe or file): the game is over.
struct EndOfInput {};

// Thrown when a terminating signal (Ctrl-C, Ctrl-\, SIGTERM, SIGHUP) has come: the game
// leaves the terminal tidy, then ends by that signal.
struct Terminated {
    int signal;
};

// Where an answer may reach: it stays left of this column. A question inside a box gives
// the column of the box's side; elsewhere an answer may reach the end of its row.
inline constexpr int toRowEnd = std::numeric_limits<int>::max();

// The one routine that reads every number the player types. The answer is a whole line
// holding one number, with blanks around it if need be; any other line is wiped from the
// screen and the same question waits for a new one at the same place. On a terminal the
// game shows and edits the answer itself; keys typed before the question was drawn
// answer it as if typed after. Lines from a file or pipe are shown as they are taken.
std::int32_t readInteger(int endColumn = toRowEnd);
double readDecimal(int endColumn = toRowEnd);
// The same, with the answer as it was typed, for a record of the game.
template <typename Number>
struct TypedAnswer {
    Number value;
    std::string typed;
};
TypedAnswer<std::int32_t> readTypedInteger(int endColumn);
TypedAnswer<double> readTypedDecimal(int endColumn);
// An answer given before, shown where the cursor is as if it were typed now, and Enter;
// `afterEachKey`, when given, is called after each key shown.
void showAnswer(std::string_view typed, int endColumn, const std::function<void()>& afterEachKey = {});

inline constexpr std::string_view pausePrompt = "Press any key to continue . . . ";

// Writes the pause prompt and waits for a key pressed after it appeared, read whole.
// When input is not a terminal, or while a game is played again unseen, it does not wait.
void pause();

// The next key, however many bytes it takes; keys typed earlier come first.
Key readKey();

// During the count: takes the keys that have come and drops them, and says whether
// one of them was Enter or Space, which ask to see the end of the count at once.
bool keysAskToHurry();

}  // namespace fizz
