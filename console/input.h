#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fizz {

// Thrown when standard input ends (Ctrl-D, the end of a pipe or file): the game is over.
struct EndOfInput {};

// Thrown when a terminating signal (Ctrl-C, Ctrl-\, SIGTERM, SIGHUP) has come: the game
// leaves the terminal tidy, then ends by that signal.
struct Terminated {
    int signal;
};

// The one routine that reads every number the player types. White space is skipped and
// the number is read as far as it goes; the rest of the line waits for the next read.
// A line that holds no number is dropped, what was typed is wiped from the screen and
// the same read starts again at the same place, waiting for new input.
std::int32_t readInteger();
double readDecimal();

// Writes the pause prompt and waits for a key pressed after it appeared. When input is
// not a terminal it does not wait, so a piped game plays through.
void pause();

// How a number is recognised at the start of some text: its value and its length.
template <typename Number>
struct Scanned {
    Number value;
    std::size_t length;
};
// An optional sign and decimal digits; nothing outside the 32-bit range.
std::optional<Scanned<std::int32_t>> scanInteger(std::string_view text);
// An optional sign, digits with an optional decimal point, and an optional exponent.
// No "nan", "inf", hexadecimal, or value beyond the range of a double.
std::optional<Scanned<double>> scanDecimal(std::string_view text);

}  // namespace fizz
