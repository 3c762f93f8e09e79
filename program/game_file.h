#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fizz {

// A game's file: plain text, one record a line. Five lines of header,
//   fizzwhistleton game 1              what the file is, and the version of its format
//   version 1.0.0                      the game's version
//   seed 1765791000                    the seed that dealt the game
//   generator glibc rand               the platform's generator of chance
//   started 2026-12-15T09:30:00Z       when the game began, in UTC
// then the game's entries (game/record.h), one a line, as they were given.
struct GameFileHeader {
    std::string version;
    std::uint32_t seed = 0;
    std::string generator;
    std::string started;
};

inline constexpr int gameFileFormat = 1;

std::string formatHeader(const GameFileHeader& header);

struct GameFileText {
    GameFileHeader header;
    std::vector<std::string> entries;
    // Up to the end of the last whole line: a line cut short is not part of the file.
    std::size_t wholeLength = 0;
};
// Nothing when the text is not a game file of this format, or its header is cut short.
std::optional<GameFileText> parseGameFile(std::string_view text);

// The name of the generator of chance this build draws from, as the header gives it.
std::string generatorName();

}  // namespace fizz
