// The program's entry: the command line, one game on the terminal, and its score.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/input.h"
#include "console/system_error.h"
#include "console/terminal.h"
#include "game/daily.h"
#include "game/record.h"
#include "game/game.h"
#include "game/screens.h"
#include "program/kept_games.h"
#include "program/ledger.h"
#include "program/options.h"
#include "program/read_game_file.h"
#include "program/replay.h"
#include "program/scores.h"
#include "program/scores_file.h"
#include "program/yes_or_no.h"

namespace {

constexpr int succeeded = 0;
constexpr int failed = 1;
constexpr int misused = 2;

void complain(const std::string& message) { std::cerr << "fizzwhistleton: " << message << '\n'; }

// Writes text meant for standard output; a failure to write is an error like any other.
int print(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        complain("write error: " + fizz::lastSystemError());
        return failed;
    }
    return succeeded;
}

bool colorsWanted() {
    const char* noColor = std::getenv("NO_COLOR");
    return noColor == nullptr || noColor[0] == '\0';
}

// The scores file's standings; nothing, once the reason is said, when it cannot be read.
std::optional<fizz::Standings> readStandings() {
    std::string problem;
    const auto path = fizz::scoresFilePath(problem);
    if (!path) return fizz::Standings{};
    const auto contents = fizz::readScoresFile(*path, problem);
    if (!contents) {
        complain("cannot read the scores: " + problem);
        return std::nullopt;
    }
    auto standings = fizz::standingsOf(*contents);
    if (standings.skipped > 0) {
        complain("skipped " + std::to_string(standings.skipped) + (standings.skipped == 1 ? " line" : " lines") + " of " +
                 *path + " that could not be read");
    }
    return standings;
}

// For each of the best games, its file, or nothing when it is not kept.
std::vector<std::optional<std::string>> filesOfBest(const fizz::Standings& standings) {
    std::string problem;
    const auto folder = fizz::gamesFolder(problem);
    if (!folder) return std::vector<std::optional<std::string>>(standings.best.size());
    return fizz::filesOfScores(*folder, standings.best);
}

int showScores() {
    const auto standings = readStandings();
    if (!standings) return failed;
    std::vector<bool> kept;
    for (const auto& file : filesOfBest(*standings)) kept.push_back(file.has_value());
    return print(fizz::scoresTable(*standings, kept, fizz::watchAgainHint()));
}

// Only the score, where no game file is kept: a game that is not typed on a terminal, or
// one whose file could not be made (`notice` then tells the player at once).
class ScoreOnly final : public fizz::GameRecorder {
public:
    bool keep(std::string_view) override { return false; }
    void keepScore(const fizz::GameResult& result) override {
        if (auto failure = fizz::recordScore(result)) problem = "the score was not kept: " + *failure;
    }
    std::string unkeptNotice() const override { return notice; }
    std::string notice;
    std::optional<std::string> problem;
};

// Plays one game on the terminal, kept in its file as it goes: an unfinished game waiting
// there is offered first, unless the player asked for a game of their own seed (where the
// command line comes again each time, as a page's address does, one of that seed). What
// went wrong is added to `problems`, also when a signal ends the game.
void playKeptGame(const fizz::Options& options, std::vector<std::string>& problems) {
    using fizz::host;
    const bool typed = host().inputIsTerminal() && host().outputIsTerminal();
    std::string problem;
    const auto folder = typed ? fizz::gamesFolder(problem) : std::nullopt;
    std::unique_ptr<fizz::KeptGame> kept;
    // A new game: of the seed asked for, of the daily market, or of the clock's.
    const auto newGame = [&options] {
        fizz::GamePlan plan{options.seed, {}, nullptr, nullptr};
        if (options.daily) plan.seed = fizz::dailySeed(std::time(nullptr));
        plan.daily = options.daily;
        return plan;
    };
    fizz::GamePlan plan = newGame();
    // A page reloaded with its seed in the address is the same game asked for again.
    if (folder && (!plan.seed || fizz::host().restartsWithSameArguments())) {
        if ((kept = fizz::takeWaitingGame(*folder, plan.seed))) {
            switch (fizz::askYesOrNo(fizz::waitingGameQuestion(*kept), fizz::smallestTerminal)) {
                case fizz::Reply::yes:
                    plan = {kept->header().seed, kept->entries(), kept.get(), nullptr};
                    plan.generator = kept->header().generator;
                    break;
                case fizz::Reply::no: fizz::endForGood(*kept); kept.reset(); break;
                case fizz::Reply::inputEnded: fizz::finishOutput(); return;
            }
        }
    }
    ScoreOnly scoreOnly;
    // However the game ends: a game left before its first answer leaves no file, and
    // every problem is said.
    const auto finish = [&] {
        if (kept && fizz::progressOf(kept->entries()).answers == 0) kept->forget();
        if (kept && kept->problem()) problems.push_back(*kept->problem());
        if (kept && kept->scoreProblem()) problems.push_back(*kept->scoreProblem());
        if (scoreOnly.problem) problems.push_back(*scoreOnly.problem);
    };
    try {
        for (;;) {
            if (!plan.seed) plan.seed = static_cast<std::uint32_t>(host().now());
            if (!kept && folder) {
                kept = fizz::startKeptGame(*folder, *plan.seed, std::time(nullptr), problem);
                if (!kept) {
                    problems.push_back("the game is not kept: " + problem);
                    scoreOnly.notice = fizz::unkeptNoticeFor(problem);
                }
            }
            plan.recorder = kept ? static_cast<fizz::GameRecorder*>(kept.get()) : &scoreOnly;
            const fizz::GameResult result = fizz::playGame(plan);
            if (!result.disagreed) break;
            const std::string aside = fizz::setAside(std::move(kept));
            fizz::out() << "That game went another way here; kept as " << aside << ".\n";
            plan = newGame();
        }
    } catch (const fizz::Terminated&) {
        finish();
        throw;
    }
    finish();
}

// The file of the game of this rank in --scores; nothing, once the reason is said, when
// there is no such game or its file is not kept.
std::optional<std::string> fileOfRank(std::size_t rank) {
    const auto standings = readStandings();
    if (!standings) return std::nullopt;
    if (rank == 0 || rank > standings->best.size()) {
        complain("no game of rank " + std::to_string(rank) + " in --scores (a file of that name is ./" +
                 std::to_string(rank) + ")");
        return std::nullopt;
    }
    auto files = filesOfBest(*standings);
    if (!files[rank - 1]) complain("the game of rank " + std::to_string(rank) + " is not kept to watch again");
    return files[rank - 1];
}

// The file a --replay or --ledger names, by its path or its rank, or else the last game
// that `last` finds; nothing, once the reason is said, when there is none.
std::optional<std::string> namedOrLast(const std::optional<std::string>& file, const std::optional<std::size_t>& rank,
                                       std::optional<std::string> (*last)(const std::string&), const std::string& noGame) {
    if (file) return file;
    if (rank) return fileOfRank(*rank);
    std::string problem;
    const auto folder = fizz::gamesFolder(problem);
    auto path = folder ? last(*folder) : std::nullopt;
    if (!path) complain(noGame + (problem.empty() ? "" : ": " + problem));
    return path;
}

// The game file at this path, read as a stranger's; nothing, once the reason is said,
// when it holds no game.
std::optional<fizz::GameFileText> gameFileAt(const std::string& path) {
    std::string problem;
    auto game = fizz::readGameFile(path, problem);
    if (!game) complain(problem);
    return game;
}

// The finished game --replay is to watch; nothing, once the reason is said, when there is none.
std::optional<std::pair<std::string, fizz::GameFileText>> finishedGame(const fizz::Options& options) {
    const auto path = namedOrLast(options.replayFile, options.replayRank, fizz::lastFinishedGame, "no finished game to watch");
    if (!path) return std::nullopt;
    auto game = gameFileAt(*path);
    if (!game) return std::nullopt;
    if (!fizz::progressOf(game->entries).finished) {
        complain(fizz::notFinishedGame(*path));
        return std::nullopt;
    }
    return std::pair{*path, std::move(*game)};
}

// The books of the game --ledger names, or else of the last game played, finished or not;
// nothing, once the reason is said, when there are none to show.
std::optional<fizz::Ledger> keptLedger(const fizz::Options& options) {
    const auto path = namedOrLast(options.ledgerFile, options.ledgerRank, fizz::lastPlayedGame, "no game to show");
    if (!path) return std::nullopt;
    const auto game = gameFileAt(*path);
    if (!game) return std::nullopt;
    auto ledger = fizz::ledgerOf(*game);
    if (!ledger) complain(fizz::wentAnotherWay(*path, game->header));
    return ledger;
}

// On a terminal the chart in the game's colours; otherwise plain text, the chart summed
// up in words.
void showLedger(const fizz::Ledger& ledger) {
    const fizz::Host& terminal = fizz::host();
    const bool drawn = terminal.outputIsTerminal() && !terminal.plainTextOnly();
    fizz::LedgerLook look;
    if (drawn) look.size = terminal.terminalSize().value_or(look.size);
    look.chart = drawn;
    const auto lines = fizz::ledgerLines(ledger, look);
    if (!drawn || !colorsWanted()) {
        fizz::host().write(fizz::plainText(lines));
        return;
    }
    for (const auto& line : lines) {
        for (const auto& run : line) fizz::out() << fizz::inColor(run.color) << run.text;
        fizz::out() << '\n';
    }
    fizz::finishOutput();
}

// Watches the game on the terminal; false when it went another way than its file.
bool watchGame(const fizz::GameFileText& game) {
    fizz::enterMode(fizz::TerminalMode::singleKey);
    fizz::TerminalWatcher watcher;
    fizz::GamePlan plan{game.header.seed, game.entries, nullptr, &watcher};
    plan.generator = game.header.generator;
    const fizz::GameResult result = fizz::playGame(plan);
    fizz::enterMode(fizz::TerminalMode::quiet);
    fizz::leaveOnFreshLine();
    fizz::finishOutput();
    return !result.disagreed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const fizz::Options options = fizz::parseOptions(arguments);
    switch (options.action) {
        case fizz::Options::Action::help: return print(fizz::usageText());
        case fizz::Options::Action::version: return print(fizz::versionText());
        case fizz::Options::Action::scores: return showScores();
        case fizz::Options::Action::refuse:
            complain(options.problem);
            std::cerr << "Try 'fizzwhistleton --help'.\n";
            return misused;
        case fizz::Options::Action::play:
        case fizz::Options::Action::replay:
        case fizz::Options::Action::ledger: break;
    }
    std::optional<std::pair<std::string, fizz::GameFileText>> toWatch;
    if (options.action == fizz::Options::Action::replay && !(toWatch = finishedGame(options))) return failed;
    std::optional<fizz::Ledger> toShow;
    if (options.action == fizz::Options::Action::ledger && !(toShow = keptLedger(options))) return failed;

    std::vector<std::string> problems;
    // The terminal is given back as the try block is left, whichever way.
    try {
        const auto terminal = fizz::openTerminal(options.plain);
        fizz::setHost(*terminal);
        fizz::useColors(colorsWanted());
        if (toShow) {
            showLedger(*toShow);
        } else if (toWatch) {
            const auto& [path, game] = *toWatch;
            if (!watchGame(game)) problems.push_back(fizz::wentAnotherWay(path, game.header));
        } else {
            playKeptGame(options, problems);
        }
    } catch (const fizz::Terminated& terminated) {
        for (const auto& problem : problems) complain(problem);
        return fizz::endBySignal(terminated.signal);
    } catch (const fizz::OutputFailed& failure) {
        // A reader that left the pipe early wanted no more: nothing to say, as `yes | head -1`.
        if (!failure.closedPipe) complain("write error: " + failure.reason);
        return failed;
    }
    for (const auto& problem : problems) complain(problem);
    // A game played that could not be kept was played all the same; a game watched that
    // went another way than its file was not the game asked for.
    return toWatch && !problems.empty() ? failed : succeeded;
}
