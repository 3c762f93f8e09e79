// The program's entry: the command line, one game on the terminal, and its score.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/input.h"
#include "console/system_error.h"
#include "console/terminal.h"
#include "game/game.h"
#include "game/options.h"
#include "game/scores.h"
#include "game/scores_file.h"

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
    if (!path) return print("No game has been recorded yet.\n");
    const auto contents = fizz::readScoresFile(*path, problem);
    if (!contents) {
        complain("cannot read the scores: " + problem);
        return failed;
    }
    int skipped = 0;
    const int status = print(fizz::scoresTable(*contents, skipped));
    if (skipped > 0) {
        complain("skipped " + std::to_string(skipped) + (skipped == 1 ? " line" : " lines") + " of " + *path +
                 " that could not be read");
    }
    return status;
}

// A score that cannot be kept costs the player nothing but the record: the game is over.
void keepScore(const fizz::GameResult& game) {
    std::string problem;
    auto path = fizz::scoresFilePath(problem);
    if (path) {
        const fizz::ScoreRecord record{fizz::utcTimestamp(std::time(nullptr)), game.seed, game.numDays, game.goal,
                                       game.startCash, game.finalCash, game.won};
        if (auto failure = fizz::appendScoreLine(*path, fizz::formatRecord(record))) problem = *failure;
        else return;
    }
    complain("the score was not kept: " + problem);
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
        case fizz::Options::Action::play: break;
    }

    fizz::GameResult game;
    // The terminal is given back as the try block is left, whichever way.
    try {
        const auto terminal = fizz::openTerminal(options.plain);
        fizz::setHost(*terminal);
        fizz::useColors(colorsWanted());
        game = fizz::playGame(options.seed);
    } catch (const fizz::Terminated& terminated) {
        return endBySignal(terminated.signal);
    } catch (const fizz::OutputFailed& failure) {
        // A reader that left the pipe early wanted no more: nothing to say, as `yes | head -1`.
        if (!failure.closedPipe) complain("write error: " + failure.reason);
        return failed;
    }
    if (game.reachedVerdict) keepScore(game);
    return succeeded;
}
