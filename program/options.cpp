#include "program/options.h"

#include <limits>

namespace fizz {
namespace {

constexpr std::string_view program = "fizzwhistleton";

std::optional<std::uint32_t> parseSeed(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

Options refuse(std::string problem) {
    Options options;
    options.action = Options::Action::refuse;
    options.problem = std::move(problem);
    return options;
}

// Which of two requests wins when both are given: asking for help beats everything.
int precedence(Options::Action action) {
    switch (action) {
        case Options::Action::help: return 4;
        case Options::Action::version: return 3;
        case Options::Action::scores: return 2;
        case Options::Action::replay: return 1;
        default: return 0;
    }
}

}  // namespace

Options parseOptions(std::span<const std::string_view> arguments) {
    Options options;
    bool optionsEnded = false;
    // The file of --replay may follow it as an argument of its own, also after "--".
    bool fileMayFollow = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        const bool option = !optionsEnded && argument.starts_with("-") && argument != "-";
        if (!option && fileMayFollow && !options.replayFile) {
            options.replayFile = std::string(argument);
            continue;
        }
        if (!option || (!argument.starts_with("--") && argument != "-h")) {
            return refuse("unexpected argument '" + std::string(argument) + "'");
        }
        const auto equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = argument.substr(equals + 1);

        Options::Action wanted = Options::Action::play;
        if (name == "--help" || name == "-h") {
            wanted = Options::Action::help;
        } else if (name == "--version") {
            wanted = Options::Action::version;
        } else if (name == "--scores") {
            wanted = Options::Action::scores;
        } else if (name == "--replay") {
            wanted = Options::Action::replay;
            fileMayFollow = true;
            if (value) {
                if (value->empty()) return refuse("option '--replay' needs a file after '='");
                options.replayFile = std::string(*value);
                value.reset();
            }
        } else if (name == "--plain") {
            options.plain = true;
        } else if (name == "--seed") {
            if (!value) {
                if (i + 1 == arguments.size()) return refuse("option '--seed' needs a value");
                value = arguments[++i];
            }
            options.seed = parseSeed(*value);
            if (!options.seed) {
                return refuse("invalid seed '" + std::string(*value) + "': a whole number from 0 to 4294967295 is needed");
            }
            continue;
        } else {
            return refuse("unknown option '" + std::string(name) + "'");
        }
        if (value) return refuse("option '" + std::string(name) + "' takes no value");
        if (precedence(wanted) > precedence(options.action)) options.action = wanted;
    }
    return options;
}

std::string usageText() {
    return std::string("Usage: ") + std::string(program) + " [OPTION]...\n"
           "Run a roadside drink stand for as many days as you choose and try to reach your money goal.\n"
           "\n"
           "  -h, --help       show this help and exit\n"
           "  --version        show the version and exit\n"
           "  --seed N         deal the game of seed N (a whole number from 0 to 4294967295)\n"
           "  --plain          plain lines for a screen reader or a dumb terminal: at each\n"
           "                   question what is new, then the question; no colours, no\n"
           "                   cursor moves (also when TERM is dumb or unset, or when output\n"
           "                   is not a terminal while input is)\n"
           "  --scores         show the best games played, with their seeds, and exit\n"
           "  --replay [FILE]  watch a finished game again, the last one without FILE;\n"
           "                   while it plays: Space pauses and goes on, + and - go faster\n"
           "                   and slower, q quits\n"
           "  --               end of the options\n"
           "\n"
           "A game stopped before its verdict is kept, and continues at the next start.\n"
           "A full disk or a limit on file sizes never ends a game: it goes on, unkept.\n";
}

std::string versionText() { return std::string(program) + " " FIZZ_VERSION "\n"; }

}  // namespace fizz
