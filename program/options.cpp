/*
 * Turns the arguments after the program's name into one Options. parseOptions walks them in order,
 * keeping the request of highest precedence and collecting the seed, the daily and plain flags and
 * the target of --replay or --ledger. At the first argument it cannot take, it returns a refusal
 * that holds one line saying why. A bare argument is taken as a target only after --replay or
 * --ledger and before that option has one. The help and version texts are built around the same
 * program name.
 */
#include "program/options.h"

#include <algorithm>
#include <limits>

namespace fizz {
namespace {

constexpr std::string_view program = "fizzwhistleton";

// Digits only: no sign, space or underscore, and an empty text is nothing. The bound is checked
// after each digit, so the 64-bit value never overflows. "4294967295" passes, while "4294967296"
// goes over only at its last digit and is refused.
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

// The game a --replay or --ledger names: the rank of a game in --scores when all digits,
// else a file.
void setTarget(std::optional<std::string>& file, std::optional<std::size_t>& rank, std::string_view target) {
    // "3" is rank 3; "./3", "3a" and "" are files, so a file named by digits alone has to be given
    // as ./NAME.
    const bool isRank = !target.empty() && target.find_first_not_of("0123456789") == std::string_view::npos;
    if (!isRank) {
        file = std::string(target);
        return;
    }
    std::size_t value = 0;
    // The value is capped at each step, so a long run of digits ends at the cap instead of
    // wrapping round; it is still a rank, just one far above any shown.
    constexpr std::size_t beyondAnyRank = 1'000'000;
    for (const char c : target) value = std::min(value * 10 + static_cast<std::size_t>(c - '0'), beyondAnyRank);
    rank = value;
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
        case Options::Action::help: return 5;
        case Options::Action::version: return 4;
        case Options::Action::scores: return 3;
        case Options::Action::replay: return 2;
        case Options::Action::ledger: return 1;
        default: return 0;
    }
}

}  // namespace

Options parseOptions(std::span<const std::string_view> arguments) {
    Options options;
    // After the first "--", every argument is plain, a second "--" included.
    bool optionsEnded = false;
    // The file of --replay or --ledger may follow it as an argument of its own, also after "--".
    std::optional<Options::Action> fileMayFollow;
    // Called only once fileMayFollow is set, as it is dereferenced. It looks at the target of the
    // latest of --replay and --ledger only.
    const auto fileGiven = [&] {
        return *fileMayFollow == Options::Action::replay ? options.replayFile || options.replayRank
                                                         : options.ledgerFile || options.ledgerRank;
    };
    const auto setFile = [&](std::string_view target) {
        if (*fileMayFollow == Options::Action::replay) {
            setTarget(options.replayFile, options.replayRank, target);
        } else {
            setTarget(options.ledgerFile, options.ledgerRank, target);
        }
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Only the first "--" ends the options; later ones fall through as plain arguments.
        if (argument == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" counts as a plain argument, not an option.
        const bool option = !optionsEnded && argument.starts_with("-") && argument != "-";
        // "--replay 3" gives rank 3, but in "--replay 3 4" the 4 finds a target already set and is
        // refused below.
        if (!option && fileMayFollow && !fileGiven()) {
            setFile(argument);
            continue;
        }
        // Of the short forms only -h is known; "-x" is refused here as an unexpected argument, not
        // as an unknown option.
        if (!option || (!argument.starts_with("--") && argument != "-h")) {
            return refuse("unexpected argument '" + std::string(argument) + "'");
        }
        // "--seed=7" splits into "--seed" and "7"; with no '=', npos makes the name the whole
        // argument.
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
        } else if (name == "--replay" || name == "--ledger") {
            const bool replay = name == "--replay";
            wanted = replay ? Options::Action::replay : Options::Action::ledger;
            fileMayFollow = wanted;
            // "--replay=" with nothing after it is refused rather than left without a target. The
            // value is reset once used, so the "takes no value" check below lets it pass.
            if (value) {
                if (value->empty()) {
                    return refuse("option '" + std::string(name) + "' needs a file or a rank after '='");
                }
                setFile(*value);
                value.reset();
            }
        } else if (name == "--daily") {
            options.daily = true;
        } else if (name == "--plain") {
            options.plain = true;
        } else if (name == "--seed") {
            // Without '=', the next argument is the value whatever it looks like, so "--seed
            // --daily" fails in parseSeed as an invalid seed.
            if (!value) {
                if (i + 1 == arguments.size()) return refuse("option '--seed' needs a value");
                value = arguments[++i];
            }
            options.seed = parseSeed(*value);
            if (!options.seed) {
                return refuse("invalid seed '" + std::string(*value) + "': a whole number from 0 to 4294967295 is needed");
            }
            // Skips the value check and the precedence step, as the value is used up and the
            // request stays as it was.
            continue;
        } else {
            return refuse("unknown option '" + std::string(name) + "'");
        }
        // Catches "--daily=1", "--help=x" and the like; only --seed and a non-empty --replay= or
        // --ledger= value get this far with nothing left.
        if (value) return refuse("option '" + std::string(name) + "' takes no value");
        // Strictly greater, so of two equal requests the first one met stays.
        if (precedence(wanted) > precedence(options.action)) options.action = wanted;
    }
    // The daily market's seed is the date's: it cannot be another.
    if (options.daily && options.seed) return refuse("options '--daily' and '--seed' cannot be used together");
    return options;
}

std::string usageText() {
    return std::string("Usage: ") + std::string(program) + " [OPTION]...\n"
           "Run a roadside drink stand for as many days as you choose and try to reach your money goal.\n"
           "\n"
           "  -h, --help       show this help and exit\n"
           "  --version        show the version and exit\n"
           "  --seed N         deal the game of seed N (a whole number from 0 to 4294967295)\n"
           "  --daily          play the daily market: the seed is today's date in UTC\n"
           "                   (20261215 on 15 December 2026), the same game for everyone\n"
           "  --plain          plain lines for a screen reader or a dumb terminal: at each\n"
           "                   question what is new, then the question; no colours, no\n"
           "                   cursor moves (also when TERM is dumb or unset, or when output\n"
           "                   is not a terminal while input is)\n"
           "  --scores         show the best games played, with their seeds, and exit\n"
           "  --replay [FILE|RANK]\n"
           "                   watch a finished game again: its file, the game of that\n"
           "                   rank in --scores, or else the one finished last (a file\n"
           "                   named by digits alone is given as ./NAME); while it plays:\n"
           "                   Space pauses and goes on, + and - go faster and slower,\n"
           "                   q quits\n"
           "  --ledger [FILE|RANK]\n"
           "                   show a kept game day by day, the last one played without\n"
           "                   FILE or RANK: prices, purchases, sales, income and cash,\n"
           "                   with a chart of the cash against the goal\n"
           "  --               end of the options\n"
           "\n"
           "A game stopped before its verdict is kept, and continues at the next start.\n"
           "A full disk or a limit on file sizes never ends a game: it goes on, unkept.\n"
           "A seed deals the same game on every platform and in the browser: every game is\n"
           "dealt by one generator of chance (glibc rand), named in its file, so a game file\n"
           "plays anywhere; files of the Windows and browser builds of before (msvcrt rand,\n"
           "libc rand) play everywhere too.\n";
}

// FIZZ_VERSION is pasted next to the " " literal, so it has to be defined as a string literal when
// this is built.
std::string versionText() { return std::string(program) + " " FIZZ_VERSION "\n"; }

}  // namespace fizz
