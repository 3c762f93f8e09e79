/*
 * Reads a game file into a GameFileReader, either chunk by chunk from a RegularFile or in one
 * piece from text given, and turns each refusal into one line naming the path. The reader alone
 * decides what is not a game file and what is too large. finish then gives the whole text, or
 * nothing when what was taken is no complete game.
 */
#include "program/read_game_file.h"

#include "game/chance.h"
#include "program/regular_file.h"

namespace fizz {
namespace {

// The bytes given to the reader; false, with the line that says why, once it refuses them.
bool taken(GameFileReader& reader, std::string_view bytes, const std::string& path, std::string& problem) {
    // Each verdict returns inside the switch; the return after it only covers a value outside the
    // enum.
    switch (reader.take(bytes)) {
        case GameFileReader::Verdict::reading: return true;
        case GameFileReader::Verdict::notAGameFile: problem = path + ": not a game file"; return false;
        case GameFileReader::Verdict::tooLarge: problem = path + ": too large for a game file"; return false;
    }
    return false;
}

std::optional<GameFileText> finished(GameFileReader& reader, const std::string& path, std::string& problem) {
    auto text = reader.finish();
    if (!text) problem = path + ": not a game file";
    return text;
}

}  // namespace

std::optional<GameFileText> readGameFile(const std::string& path, std::string& problem) {
    const auto file = RegularFile::open(path, problem);
    if (!file) return std::nullopt;
    GameFileReader reader;
    // 64 KiB at a time on the stack; a file larger than a game can be is stopped by the reader's
    // tooLarge verdict, not by this loop.
    char chunk[64 * 1024];
    for (;;) {
        const auto got = file->read(chunk, sizeof chunk, problem);
        if (!got) return std::nullopt;
        // Zero only at the end of the file; an empty file reaches finish having taken nothing, and
        // is refused there if the reader wants more.
        if (*got == 0) break;
        if (!taken(reader, std::string_view(chunk, *got), path, problem)) return std::nullopt;
    }
    return finished(reader, path, problem);
}

std::optional<GameFileText> readGameText(std::string_view text, const std::string& path, std::string& problem) {
    GameFileReader reader;
    if (!taken(reader, text, path, problem)) return std::nullopt;
    return finished(reader, path, problem);
}

std::string notFinishedGame(const std::string& path) { return path + ": not the file of a finished game"; }

std::string wentAnotherWay(const std::string& path, const GameFileHeader& header) {
    // A generator the program does not carry deals other games from the same seed.
    if (!carriesGenerator(header.generator)) {
        return path + ": the game goes another way here: it was dealt by " + header.generator + ", this game draws from " +
               std::string(dealingGenerator);
    }
    return path + ": the game goes another way here than its file says";
}

}  // namespace fizz
