#include "program/kept_games.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>
#include <system_error>

#include "game/chance.h"
#include "game/daily.h"
#include "game/record.h"
#include "program/read_game_file.h"
#include "program/scores.h"
#include "program/scores_file.h"

namespace fizz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view gameExtension = ".game";
constexpr std::string_view setAsideExtension = ".unplayable";

// A game file of the folder, as far as choosing one needs.
struct FoundGame {
    fs::path path;
    GameFileHeader header;
    int copy = 1;  // 2 and up: a game of the same seed begun in the same second as another
    Progress progress;
    fs::file_time_type written;  // last written to: a finished game's, when it finished
};

// 20261215T093000Z-1765791000-2.game is the second copy; a name of any other shape, the first.
int copyNumberOf(const fs::path& path) {
    const std::string stem = path.stem().string();
    const auto first = stem.find('-');
    const auto last = stem.rfind('-');
    if (first == last || stem.size() - last > 3) return 1;
    int copy = 0;
    for (const char c : stem.substr(last + 1)) {
        if (c < '0' || c > '9') return 1;
        copy = copy * 10 + (c - '0');
    }
    return copy;
}

// The game files of the folder that can be read, newest first: by the start each
// records, then by copy number. Anything else there (a folder, a device, a file too
// large or not a game file) is passed over without a word: the player did not ask for it.
std::vector<FoundGame> gameFiles(const std::string& folder) {
    std::vector<FoundGame> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() != gameExtension) continue;
        std::string problem;
        const auto text = readGameFile(it->path().string(), problem);
        if (!text) continue;
        std::error_code timeError;
        const auto written = fs::last_write_time(it->path(), timeError);
        found.push_back({it->path(), text->header, copyNumberOf(it->path()), progressOf(text->entries), written});
    }
    std::sort(found.begin(), found.end(), [](const FoundGame& a, const FoundGame& b) {
        if (a.header.started != b.header.started) return a.header.started > b.header.started;
        if (a.copy != b.copy) return a.copy > b.copy;
        return a.path.filename() > b.path.filename();
    });
    return found;
}

std::unique_ptr<KeptGame> openKeptGame(const fs::path& path) {
    std::string problem;
    auto file = LockedFile::open(path.string(), LockedFile::Opening::existing, problem);
    if (!file) return nullptr;
    std::string contents;
    if (file->readAll(contents, gameFileSizeLimit)) return nullptr;
    auto text = parseGameFile(contents);
    if (!text) return nullptr;
    return std::make_unique<KeptGame>(std::move(file), std::move(*text));
}

std::string dollars(std::int32_t cents) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(2) << cents / 100.0;
    return text.str();
}

}  // namespace

bool KeptGame::keep(std::string_view entry) {
    if (problem_) return false;
    if (auto failure = file_->append(std::string(entry) + '\n')) {
        problem_ = "the game is no longer kept: " + *failure;
        forget();
        return false;
    }
    text_.entries.emplace_back(entry);
    return true;
}

std::string KeptGame::unkeptNotice() const { return problem_ ? unkeptNoticeFor(*problem_) : std::string(); }

// A file that cannot lose its name (a file system turned read-only, say) loses at least
// what would make it look like a game to continue.
void KeptGame::forget() {
    if (file_->remove()) file_->cutTo(0);
}

std::string unkeptNoticeFor(std::string_view failure) {
    // The system's words alone: the file's name would not fit the line.
    const auto colon = failure.rfind(": ");
    const std::string_view reason = colon == std::string_view::npos ? failure : failure.substr(colon + 2);
    return "This game is not kept (" + std::string(reason) + "); play goes on.";
}

void KeptGame::keepScore(const GameResult& result) {
    if (auto failure = recordScore(result)) scoreProblem_ = "the score was not kept: " + *failure;
}

std::optional<std::string> recordScore(const GameResult& game) {
    std::string problem;
    const auto path = scoresFilePath(problem);
    if (!path) return problem;
    const ScoreRecord record{utcTimestamp(std::time(nullptr)), game.seed, game.numDays, game.goal, game.startCash,
                             game.finalCash, game.won, game.daily ? dailyDate(game.seed) : ""};
    return appendScoreLine(*path, formatRecord(record));
}

std::optional<std::string> gamesFolder(std::string& problem) {
    const auto scores = scoresFilePath(problem);
    if (!scores) return std::nullopt;
    return (fs::path(*scores).parent_path() / "games").string();
}

std::unique_ptr<KeptGame> startKeptGame(const std::string& folder, std::uint32_t seed, std::time_t now,
                                        std::string& problem) {
    const GameFileHeader header{FIZZ_VERSION, seed, std::string(dealingGenerator), utcTimestamp(now)};
    // 20261215T093000Z-1765791000: short, and without the colons Windows refuses in a name.
    std::string moment = header.started;
    std::erase_if(moment, [](char c) { return c == ':' || c == '-'; });
    const std::string stem = moment + "-" + std::to_string(seed);
    const fs::path first = fs::path(folder) / (stem + std::string(gameExtension));
    if (auto failure = makeFoldersFor(first.string())) {
        problem = *failure;
        return nullptr;
    }
    // Two copies may start the same game in the same second.
    for (int copy = 1; copy < 100; ++copy) {
        const fs::path path =
            copy == 1 ? first : fs::path(folder) / (stem + "-" + std::to_string(copy) + std::string(gameExtension));
        auto file = LockedFile::open(path.string(), LockedFile::Opening::createNew, problem);
        if (!file) {
            std::error_code error;
            if (fs::exists(path, error)) continue;
            return nullptr;
        }
        const std::string text = formatHeader(header);
        if (auto failure = file->append(text)) {
            problem = *failure;
            if (file->remove()) file->cutTo(0);
            return nullptr;
        }
        return std::make_unique<KeptGame>(std::move(file), GameFileText{header, {}, text.size()});
    }
    problem = first.string() + ": too many games begun at once";
    return nullptr;
}

std::unique_ptr<KeptGame> takeWaitingGame(const std::string& folder, std::optional<std::uint32_t> seed) {
    for (const FoundGame& found : gameFiles(folder)) {
        if (found.progress.finished || found.progress.ended) continue;
        if (seed && found.header.seed != *seed) continue;
        // Read again under the lock: another copy may have played on since, and a file no
        // copy holds that has no answer was left by one that died before the first.
        auto game = openKeptGame(found.path);
        if (!game) continue;
        const Progress progress = progressOf(game->entries());
        if (progress.answers == 0 && !progress.ended) game->forget();
        if (progress.finished || progress.ended || progress.answers == 0 || game->dropCutLine()) continue;
        return game;
    }
    return nullptr;
}

std::string waitingGameQuestion(const KeptGame& game) {
    const Progress progress = progressOf(game.entries());
    std::string where = "its first day not yet begun";
    if (progress.day > 0) {
        where = "day " + std::to_string(progress.day) + " of " + std::to_string(progress.numDays.value_or(0)) + ", $" +
                dollars(progress.cash) + " in cash";
    }
    return "An unfinished game is waiting: " + where + ". Continue it? (y/n)";
}

void endForGood(KeptGame& game) { game.keep(endedEntry); }

std::string setAside(std::unique_ptr<KeptGame> game) {
    fs::path kept(game->path());
    kept.replace_extension(setAsideExtension);
    game->rename(kept.string());
    return fs::path(game->path()).filename().string();
}

namespace {

// The file written last of the kept games that `wanted` picks, or nothing.
std::optional<std::string> writtenLast(const std::string& folder, bool (*wanted)(const FoundGame&)) {
    const auto found = gameFiles(folder);
    const FoundGame* last = nullptr;
    for (const FoundGame& game : found) {
        if (wanted(game) && (!last || game.written > last->written)) last = &game;
    }
    if (!last) return std::nullopt;
    return last->path.string();
}

}  // namespace

std::optional<std::string> lastPlayedGame(const std::string& folder) {
    return writtenLast(folder, [](const FoundGame&) { return true; });
}

std::optional<std::string> lastFinishedGame(const std::string& folder) {
    return writtenLast(folder, [](const FoundGame& game) { return game.progress.finished; });
}

std::vector<std::optional<std::string>> filesOfScores(const std::string& folder, std::span<const ScoreRecord> records) {
    const auto found = gameFiles(folder);
    std::vector<std::optional<std::string>> files;
    for (const ScoreRecord& record : records) {
        // The newest game with this score that began before the score was kept; others
        // like it are the same seed played the same way.
        const auto game = std::find_if(found.begin(), found.end(), [&record](const FoundGame& game) {
            const Progress& progress = game.progress;
            return progress.finished && game.header.seed == record.seed && progress.numDays == record.days &&
                   progress.startCash == record.startCash && progress.finalCash == record.finalCash &&
                   progress.won == record.won && game.header.started <= record.ended;
        });
        files.push_back(game == found.end() ? std::nullopt : std::optional<std::string>(game->path.string()));
    }
    return files;
}

}  // namespace fizz
