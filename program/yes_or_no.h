#pragma once

#include <string_view>

#include "console/host.h"

namespace fizz {

enum class Reply { yes, no, inputEnded };

// Asks a question that one key answers: y or Enter for yes, n for no; other keys do
// nothing; Ctrl-D, or the end of input, ends it without a reply. The key is shown after
// the question. The terminal must first be of the `smallest` size, as for the game.
Reply askYesOrNo(std::string_view question, TerminalSize smallest);

}  // namespace fizz
