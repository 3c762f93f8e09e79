#pragma once

#include <memory>

#include "console/host.h"

namespace fizz {

// The host of the platform the game was built for. Opening it takes the terminal over
// (and arranges that a signal gives it back); destroying it gives the terminal back as it
// was found, with the default colours. With plainText, or on a terminal that understands
// no control sequences, it asks for plain text only and sends no sequence itself.
std::unique_ptr<Host> openTerminal(bool plainText = false);

// For a game ended by a terminating signal (Ctrl-C, SIGTERM, ...; on Windows, Ctrl-C,
// Ctrl-Break or the console closed), once the terminal is given back: ends the process
// as that signal ends a program on this platform, so that whoever started it sees so (a
// shell reports status 128 + the signal's number). Returns the exit status to end with
// should the process live on.
int endBySignal(int signal);

}  // namespace fizz
