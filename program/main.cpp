// The program's entry: the command line, one game on the terminal, and its score.

#include <cerrno>
#include <csignal>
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
#include "game/record.h"
#include "game/game.h"
#include "program/kept_games.h"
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
            table += "Watch a game again: fizzwhistleton --replay " +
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
// there is offered first, unless the player asked for a game of their own seed. What went
// wrong is added to `problems`, also when a signal ends the game.
void playKeptGame(const fizz::Options& options, std::vector<std::string>& problems) {
    using fizz::host;
    const bool typed = host().inputIsTerminal() && host().outputIsTerminal();
    std::string problem;
    const auto folder = typed ? fizz::gamesFolder(problem) : std::nullopt;
    std::unique_ptr<fizz::KeptGame> kept;
    fizz::GamePlan plan{options.seed, {}, nullptr, nullptr};
    if (folder && !options.seed) {
        if ((kept = fizz::takeWaitingGame(*folder))) {
            switch (fizz::askYesOrNo(fizz::waitingGameQuestion(*kept))) {
                case fizz::Reply::yes: plan = {kept->header().seed, kept->entries(), kept.get(), nullptr}; break;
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
            plan = {options.seed, {}, nullptr, nullptr};
        }
    } catch (const fizz::Terminated&) {
        finish();
        throw;
    }
    finish();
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
    std::ifstream file(*path, std::ios::binary);
    if (!file) {
        complain(*path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    auto game = fizz::parseGameFile(contents.str());
    if (!game || !fizz::progressOf(game->entries).finished) {
        complain(*path + ": not the file of a finished game");
        return std::nullopt;
    }
    return game;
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

// The game was ended by a terminating signal (Ctrl-C, SIGTERM, ...), and the terminal is
// given back: the process ends by that signal, so that whoever started it sees so (a
// shell reports status 128 + the signal's number).
int endBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 128 + signal;  // only if the signal did not end the process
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
        case fizz::Options::Action::replay: break;
    }
    std::optional<fizz::GameFileText> toWatch;
    if (options.action == fizz::Options::Action::replay && !(toWatch = finishedGame(options))) return failed;

    std::vector<std::string> problems;
    // The terminal is given back as the try block is left, whichever way.
    try {
        const auto terminal = fizz::openTerminal(options.plain);
        fizz::setHost(*terminal);
        fizz::useColors(colorsWanted());
        if (toWatch) {
            watchGame(*toWatch);
        } else {
            playKeptGame(options, problems);
        }
    } catch (const fizz::Terminated& terminated) {
        for (const auto& problem : problems) complain(problem);
        return endBySignal(terminated.signal);
    } catch (const fizz::OutputFailed& failure) {
        // A reader that left the pipe early wanted no more: nothing to say, as `yes | head -1`.
        if (!failure.closedPipe) complain("write error: " + failure.reason);
        return failed;
    }
    for (const auto& problem : problems) complain(problem);
    return succeeded;
}
