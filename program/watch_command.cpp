// On a terminal, a game of the scores table is watched again with the command line.

#include "program/scores.h"
#include "program/scores_file.h"

namespace fizz {

std::string_view watchAgainHint() { return commandLineWatchHint; }

}  // namespace fizz
