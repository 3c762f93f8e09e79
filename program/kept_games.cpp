#include "program/kept_games.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>
#include <system_error>

#include "game/record.h"
#include "program/scores.h"
#include "program/scores_file.h"

namespace fizz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view gameExtension = ".game";
constexpr std::string_view setAsideExtension = ".unplayable";

// The game files of the folder, newest first: a name begins with the moment its game began.
std::vector<fs::path> gameFiles(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == gameExtension) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
    return files;
}

std::unique_ptr<KeptGame> openKeptGame(const fs::path& path) {
    std::string problem;
    auto file = LockedFile::open(path.string(), LockedFile::Opening::existing, problem);
    if (!file) return nullptr;
    std::string contents;
    if (file->readAll(contents)) return nullptr;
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
                             game.finalCash, game.won};
    return appendScoreLine(*path, formatRecord(record));
}

std::optional<std::string> gamesFolder(std::string& problem) {
    const auto scores = scoresFilePath(problem);
    if (!scores) return std::nullopt;
    return (fs::path(*scores).parent_path() / "games").string();
}

std::unique_ptr<KeptGame> startKeptGame(const std::string& folder, std::uint32_t seed, std::time_t now,
                                        std::string& problem) {
    const GameFileHeader header{FIZZ_VERSION, seed, generatorName(), utcTimestamp(now)};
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

std::unique_ptr<KeptGame> takeWaitingGame(const std::string& folder) {
    for (const fs::path& path : gameFiles(folder)) {
        auto game = openKeptGame(path);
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

std::optional<std::string> lastFinishedGame(const std::string& folder) {
    for (const fs::path& path : gameFiles(folder)) {
        auto game = openKeptGame(path);
        if (game && progressOf(game->entries()).finished) return path.string();
    }
    return std::nullopt;
}

}  // namespace fizz
