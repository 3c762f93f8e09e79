#include "program/read_game_file.h"

#include "game/chance.h"
#include "program/regular_file.h"

namespace fizz {

std::optional<GameFileText> readGameFile(const std::string& path, std::string& problem) {
    const auto file = RegularFile::open(path, problem);
    if (!file) return std::nullopt;
    GameFileReader reader;
    char chunk[64 * 1024];
    for (;;) {
        const auto got = file->read(chunk, sizeof chunk, problem);
        if (!got) return std::nullopt;
        if (*got == 0) break;
        switch (reader.take(std::string_view(chunk, *got))) {
            case GameFileReader::Verdict::reading: continue;
            case GameFileReader::Verdict::notAGameFile: problem = path + ": not a game file"; return std::nullopt;
            case GameFileReader::Verdict::tooLarge: problem = path + ": too large for a game file"; return std::nullopt;
        }
    }
    auto text = reader.finish();
    if (!text) problem = path + ": not a game file";
    return text;
}

std::string wentAnotherWay(const std::string& path, const GameFileHeader& header) {
    // A generator the program does not carry deals other games from the same seed.
    if (!carriesGenerator(header.generator)) {
        return path + ": the game goes another way here: it was dealt by " + header.generator + ", this game draws from " +
               std::string(dealingGenerator);
    }
    return path + ": the game goes another way here than its file says";
}

}  // namespace fizz
