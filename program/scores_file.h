#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fizz {

// Where this player's scores file is, from the environment: on Windows under
// %LOCALAPPDATA%, elsewhere under $XDG_STATE_HOME or else $HOME/.local/state. Nothing,
// with the reason in `problem`, when the environment names no such place.
std::optional<std::string> scoresFilePath(std::string& problem);

// Adds one record, a whole line, to the end of the file: under an exclusive lock, on a
// line of its own even when the last line was cut short, and on the disk before the lock
// is released. Makes the folders it needs. Returns why it could not, or nothing.
std::optional<std::string> appendScoreLine(const std::string& path, std::string_view line);

// The whole file; an empty text when there is no file yet. Nothing, with the reason in
// `problem`, when it exists but cannot be read.
std::optional<std::string> readScoresFile(const std::string& path, std::string& problem);

// The line under the scores table that tells how to watch one of its games again here.
std::string_view watchAgainHint();

}  // namespace fizz
