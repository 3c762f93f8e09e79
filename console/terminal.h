#pragma once

#include <memory>

#include "console/host.h"

namespace fizz {

// The host of the platform the game was built for. Opening it takes the terminal over
// (and arranges that a signal gives it back); destroying it gives the terminal back as it
// was found, with the default colours. With plainText, or on a terminal that understands
// no control sequences, it asks for plain text only and sends no sequence itself.
std::unique_ptr<Host> openTerminal(bool plainText = false);

}  // namespace fizz
