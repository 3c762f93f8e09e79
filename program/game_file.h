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
//   generator glibc rand               the generator of chance that dealt it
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

// Far above any real game: an answer is at most 64 KiB, and a game of 80,000 days,
// typed at four answers a day, fits in the size. A file that could come from anyone is
// refused as soon as it passes either, so reading it never needs more memory than that.
inline constexpr std::size_t gameFileLineLimit = 80 * 1024;
inline constexpr std::size_t gameFileSizeLimit = 8 * 1024 * 1024;

// Reads a game file a line at a time as its bytes come, and says as soon as it can be no
// game file of this format: a first line of another kind, a line or a whole too long.
class GameFileReader {
public:
    enum class Verdict { reading, notAGameFile, tooLarge };
    // The next bytes of the file, in any pieces; once refused, the rest is not looked at.
    Verdict take(std::string_view bytes);
    // Everything is taken: the text, or nothing when the file is not a game file of this
    // format or its header is cut short.
    std::optional<GameFileText> finish();

private:
    Verdict takeLine(std::string_view line);
    Verdict verdict_ = Verdict::reading;
    std::string line_;  // the line being read, up to its end
    std::vector<std::string> header_;
    GameFileText text_;
    std::size_t length_ = 0;
};

// Nothing when the text is not a game file of this format, or its header is cut short.
std::optional<GameFileText> parseGameFile(std::string_view text);

}  // namespace fizz
