// The program's entry: the command line, one game on the terminal, and its score.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <iostream>
#include <string>
#include <string_view>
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

int showScores() {
    std::string problem;
    const auto path = fizz::scoresFilePath(problem);
    if (!path) return print(std::string(fizz::noGameRecorded));
    const auto contents = fizz::readScoresFile(*path, problem);
    if (!contents) {
        complain("cannot read the scores: " + problem);
        return failed;
    }
    int skipped = 0;
    std::string table = fizz::scoresTable(*contents, skipped);
    if (table != fizz::noGameRecorded) {
        if (const auto folder = fizz::gamesFolder(problem)) {
            table += "Watch a game again, or see its ledger: fizzwhistleton --replay (or --ledger) " +
                     (std::filesystem::path(*folder) / "*-SEED.game").string() + "\n";
        }
    }
    const int status = print(table);
    if (skipped > 0) {
        complain("skipped " + std::to_string(skipped) + (skipped == 1 ? " line" : " lines") + " of " + *path +
                 " that could not be read");
    }
    return status;
}

// Only the score, where no game file is kept: a game that is not typed on a terminal, or
// one whose file could not be made.
class ScoreOnly final : public fizz::GameRecorder {
public:
    bool keep(std::string_view) override { return false; }
    void keepScore(const fizz::GameResult& result) override {
        if (auto failure = fizz::recordScore(result)) problem = "the score was not kept: " + *failure;
    }
    std::optional<std::string> problem;
};

// Plays one game on the terminal, kept in its file as it goes: an unfinished game waiting
// there is offered first, unless the player asked for a game of their own seed.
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
    if (folder && !plan.seed) {
        if ((kept = fizz::takeWaitingGame(*folder))) {
            switch (fizz::askYesOrNo(fizz::waitingGameQuestion(*kept), fizz::smallestTerminal)) {
                case fizz::Reply::yes: plan = {kept->header().seed, kept->entries(), kept.get(), nullptr}; break;
                case fizz::Reply::no: fizz::endForGood(*kept); kept.reset(); break;
                case fizz::Reply::inputEnded: fizz::finishOutput(); return;
            }
        }
    }
    ScoreOnly scoreOnly;
    for (;;) {
        if (!plan.seed) plan.seed = static_cast<std::uint32_t>(host().now());
        if (!kept && folder) {
            kept = fizz::startKeptGame(*folder, *plan.seed, std::time(nullptr), problem);
            if (!kept) problems.push_back("the game is not kept: " + problem);
        }
        plan.recorder = kept ? static_cast<fizz::GameRecorder*>(kept.get()) : &scoreOnly;
        const fizz::GameResult result = fizz::playGame(plan);
        if (!result.disagreed) break;
        const std::string aside = fizz::setAside(std::move(kept));
        fizz::out() << "That game went another way here; kept as " << aside << ".\n";
        plan = newGame();
    }
    if (kept && kept->problem()) problems.push_back(*kept->problem());
    if (kept && kept->scoreProblem()) problems.push_back(*kept->scoreProblem());
    if (scoreOnly.problem) problems.push_back(*scoreOnly.problem);
}

// The game file at this path; nothing, once the reason is said, when it cannot be read or
// is not the file of a game (of a finished one, when `finished`).
std::optional<fizz::GameFileText> gameFileAt(const std::string& path, bool finished) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        complain(path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    auto game = fizz::parseGameFile(contents.str());
    if (!game || (finished && !fizz::progressOf(game->entries).finished)) {
        complain(path + (finished ? ": not the file of a finished game" : ": not the file of a game"));
        return std::nullopt;
    }
    return game;
}

// The game file --replay names, or else the last game finished; nothing, once the reason
// is said, when there is no finished game to watch there.
std::optional<fizz::GameFileText> finishedGame(const fizz::Options& options) {
    std::string problem;
    std::optional<std::string> path = options.replayFile;
    if (!path) {
        const auto folder = fizz::gamesFolder(problem);
        if (folder) path = fizz::lastFinishedGame(*folder);
        if (!path) {
            complain("no finished game to watch" + (problem.empty() ? "" : ": " + problem));
            return std::nullopt;
        }
    }
    return gameFileAt(*path, true);
}

// The books of the game file --ledger names, or else of the last game played, finished
// or not; nothing, once the reason is said, when there are none to show.
std::optional<fizz::Ledger> keptLedger(const fizz::Options& options) {
    std::string problem;
    std::optional<std::string> path = options.ledgerFile;
    if (!path) {
        const auto folder = fizz::gamesFolder(problem);
        if (folder) path = fizz::lastPlayedGame(*folder);
        if (!path) {
            complain("no game to show" + (problem.empty() ? "" : ": " + problem));
            return std::nullopt;
        }
    }
    const auto game = gameFileAt(*path, false);
    if (!game) return std::nullopt;
    auto ledger = fizz::ledgerOf(*game);
    if (!ledger) complain(*path + ": " + std::string(fizz::goesAnotherWay));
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

void watchGame(const fizz::GameFileText& game) {
    fizz::enterMode(fizz::TerminalMode::singleKey);
    fizz::TerminalWatcher watcher;
    const fizz::GameResult result = fizz::playGame(fizz::GamePlan{game.header.seed, game.entries, nullptr, &watcher});
    fizz::enterMode(fizz::TerminalMode::quiet);
    fizz::leaveOnFreshLine();
    if (result.disagreed) fizz::out() << "That game went another way here.\n";
    fizz::finishOutput();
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
    std::optional<fizz::GameFileText> toWatch;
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
            watchGame(*toWatch);
        } else {
            playKeptGame(options, problems);
        }
    } catch (const fizz::Terminated& terminated) {
        return fizz::endBySignal(terminated.signal);
    } catch (const fizz::OutputFailed& failure) {
        // A reader that left the pipe early wanted no more: nothing to say, as `yes | head -1`.
        if (!failure.closedPipe) complain("write error: " + failure.reason);
        return failed;
    }
    for (const auto& problem : problems) complain(problem);
    return succeeded;
}
