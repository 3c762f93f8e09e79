#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "program/game_file.h"

namespace fizz {

// A game file as anyone may have made it, read through the one door: only a regular file
// (a link to one is followed), a line at a time, never more of it than a real game could
// be. Nothing, with one line that says why in `problem` (a folder, a device, too large,
// not a game file), when it holds no game this build can read.
std::optional<GameFileText> readGameFile(const std::string& path, std::string& problem);

// The same for a game file's whole text that came from anyone some other way (a request's
// body): `path` names it in the line.
std::optional<GameFileText> readGameText(std::string_view text, const std::string& path, std::string& problem);

// The line that says a file holds a game that did not reach its verdict.
std::string notFinishedGame(const std::string& path);

// The line that says the game of this file went another way when played again here.
std::string wentAnotherWay(const std::string& path, const GameFileHeader& header);

}  // namespace fizz
