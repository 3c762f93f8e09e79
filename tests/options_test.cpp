/*
 * Tests parseOptions against tables of command lines. Every case checks the chosen Action and the
 * problem text, while the parsed fields are checked only where parsing succeeded. The first table
 * covers seed, help, version, scores, plain and daily; the second covers replay and ledger, whose
 * value may be a file or a rank. A last test ties versionText to the build's FIZZ_VERSION.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "program/options.h"

namespace fizz {
namespace {

using Action = Options::Action;

// plain and daily default to false, so cases that do not expect them can leave them out.
struct OptionsCase {
    std::vector<std::string_view> arguments;
    Action action;
    std::optional<std::uint32_t> seed;
    std::string problem;
    bool plain = false;
    bool daily = false;
};

// Among help, version and scores, order does not matter: help beats version, and version beats
// scores. A seed is a decimal number from 0 to 4294967295, with leading zeros allowed and no sign.
// After "--" any argument is unexpected, -h is the only short form, and daily and seed refuse each
// other in either order.
TEST(Options, ReadsTheLongFormsAndRefusesEverythingElse) {
    const OptionsCase cases[] = {
        {{}, Action::play, {}, ""},
        {{"--seed", "42"}, Action::play, 42, ""},
        {{"--seed=42"}, Action::play, 42, ""},
        {{"--seed", "0"}, Action::play, 0, ""},
        {{"--seed=4294967295"}, Action::play, 4294967295u, ""},
        {{"--seed", "007"}, Action::play, 7, ""},
        {{"--help"}, Action::help, {}, ""},
        {{"--version"}, Action::version, {}, ""},
        {{"--scores"}, Action::scores, {}, ""},
        {{"--seed", "5", "--help"}, Action::help, 5, ""},
        {{"--help", "--version"}, Action::help, {}, ""},
        {{"--scores", "--version"}, Action::version, {}, ""},
        {{"--plain"}, Action::play, {}, "", true},
        {{"--seed=3", "--plain"}, Action::play, 3, "", true},
        {{"--plain=yes"}, Action::refuse, {}, "option '--plain' takes no value"},
        {{"--seed"}, Action::refuse, {}, "option '--seed' needs a value"},
        {{"--seed="}, Action::refuse, {}, "invalid seed '': a whole number from 0 to 4294967295 is needed"},
        {{"--seed", "4294967296"}, Action::refuse, {}, "invalid seed '4294967296': a whole number from 0 to 4294967295 is needed"},
        {{"--seed", "-1"}, Action::refuse, {}, "invalid seed '-1': a whole number from 0 to 4294967295 is needed"},
        {{"--seed", "+1"}, Action::refuse, {}, "invalid seed '+1': a whole number from 0 to 4294967295 is needed"},
        {{"--seed", "1x"}, Action::refuse, {}, "invalid seed '1x': a whole number from 0 to 4294967295 is needed"},
        {{"--seed", "99999999999999999999"}, Action::refuse, {}, "invalid seed '99999999999999999999': a whole number from 0 to 4294967295 is needed"},
        {{"--colour"}, Action::refuse, {}, "unknown option '--colour'"},
        {{"--help=yes"}, Action::refuse, {}, "option '--help' takes no value"},
        {{"-h"}, Action::help, {}, ""},
        {{"-h=1"}, Action::refuse, {}, "unexpected argument '-h=1'"},
        {{"-x"}, Action::refuse, {}, "unexpected argument '-x'"},
        {{"5"}, Action::refuse, {}, "unexpected argument '5'"},
        {{"--"}, Action::play, {}, ""},
        {{"--seed", "3", "--"}, Action::play, 3, ""},
        {{"--", "--help"}, Action::refuse, {}, "unexpected argument '--help'"},
        {{"--", "--"}, Action::refuse, {}, "unexpected argument '--'"},
        {{"--help", "stray"}, Action::refuse, {}, "unexpected argument 'stray'"},
        {{"--daily"}, Action::play, {}, "", false, true},
        {{"--daily", "--plain"}, Action::play, {}, "", true, true},
        {{"--daily=1"}, Action::refuse, {}, "option '--daily' takes no value"},
        {{"--daily", "--seed", "3"}, Action::refuse, {}, "options '--daily' and '--seed' cannot be used together"},
        {{"--seed=3", "--daily"}, Action::refuse, {}, "options '--daily' and '--seed' cannot be used together"},
    };
    for (const auto& c : cases) {
        const Options options = parseOptions(c.arguments);
        std::string line;
        // The arguments are joined with spaces only to label a failure.
        for (const auto argument : c.arguments) line.append(argument).append(" ");
        EXPECT_EQ(options.action, c.action) << line;
        EXPECT_EQ(options.problem, c.problem) << line;
        // For a refusal only the action and the problem are judged; the parsed fields are compared
        // only for accepted command lines.
        if (c.action != Action::refuse) {
            EXPECT_EQ(options.seed, c.seed) << line;
            EXPECT_EQ(options.plain, c.plain) << line;
            EXPECT_EQ(options.daily, c.daily) << line;
        }
    }
}

// A value of digits alone, even after "--", is a rank, while "./3" or "3.game" is a file. An
// option such as --scores after --replay is not taken as its value, and a second positional
// argument is refused.
TEST(Options, ReplayAndLedgerTakeAFileARankOrNone) {
    struct ReplayCase {
        std::vector<std::string_view> arguments;
        std::optional<std::string> file;
        std::optional<std::size_t> rank;
        std::string problem;
        std::optional<std::string> ledgerFile = std::nullopt;
        std::optional<std::size_t> ledgerRank = std::nullopt;
    };
    const ReplayCase cases[] = {
        {{"--replay"}, std::nullopt, std::nullopt, ""},
        {{"--replay", "a.game"}, "a.game", std::nullopt, ""},
        {{"--replay=a.game"}, "a.game", std::nullopt, ""},
        {{"--replay", "--", "-odd.game"}, "-odd.game", std::nullopt, ""},
        {{"--", "a.game"}, std::nullopt, std::nullopt, "unexpected argument 'a.game'"},
        {{"--replay", "a.game", "b.game"}, std::nullopt, std::nullopt, "unexpected argument 'b.game'"},
        {{"--replay", "3", "b.game"}, std::nullopt, std::nullopt, "unexpected argument 'b.game'"},
        {{"--replay="}, std::nullopt, std::nullopt, "option '--replay' needs a file or a rank after '='"},
        {{"--replay", "--scores"}, std::nullopt, std::nullopt, ""},
        // Digits alone are a rank; anything more names a file.
        {{"--replay", "3"}, std::nullopt, 3, ""},
        {{"--replay=10"}, std::nullopt, 10, ""},
        {{"--replay", "--", "0"}, std::nullopt, 0, ""},
        {{"--replay", "./3"}, "./3", std::nullopt, ""},
        {{"--replay", "3.game"}, "3.game", std::nullopt, ""},
        {{"--replay", "-3"}, std::nullopt, std::nullopt, "unexpected argument '-3'"},
        // Far past any rank, without overflowing.
        {{"--replay", "99999999999999999999999"}, std::nullopt, 1'000'000, ""},
        {{"--ledger"}, std::nullopt, std::nullopt, ""},
        {{"--ledger", "a.game"}, std::nullopt, std::nullopt, "", "a.game"},
        {{"--ledger=a.game", "--plain"}, std::nullopt, std::nullopt, "", "a.game"},
        {{"--ledger", "--", "-odd.game"}, std::nullopt, std::nullopt, "", "-odd.game"},
        {{"--ledger="}, std::nullopt, std::nullopt, "option '--ledger' needs a file or a rank after '='"},
        {{"--ledger", "a.game", "b.game"}, std::nullopt, std::nullopt, "unexpected argument 'b.game'"},
        {{"--ledger", "2"}, std::nullopt, std::nullopt, "", std::nullopt, 2},
        {{"--replay", "a.game", "--ledger", "b.game"}, "a.game", std::nullopt, "", "b.game"},
        {{"--replay", "1", "--ledger", "2"}, std::nullopt, 1, "", std::nullopt, 2},
    };
    for (const auto& c : cases) {
        const Options options = parseOptions(c.arguments);
        std::string line;
        for (const auto argument : c.arguments) line.append(argument).append(" ");
        EXPECT_EQ(options.problem, c.problem) << line;
        // Only accepted cases have their replay and ledger fields compared.
        if (c.problem.empty()) {
            EXPECT_EQ(options.replayFile, c.file) << line;
            EXPECT_EQ(options.replayRank, c.rank) << line;
            EXPECT_EQ(options.ledgerFile, c.ledgerFile) << line;
            EXPECT_EQ(options.ledgerRank, c.ledgerRank) << line;
        }
    }
    // Either option alone, even alongside --plain, selects its own action.
    EXPECT_EQ(parseOptions(std::vector<std::string_view>{"--replay"}).action, Action::replay);
    EXPECT_EQ(parseOptions(std::vector<std::string_view>{"--ledger", "--plain"}).action, Action::ledger);
    // Asking for the scores or the help wins, as it does over playing.
    EXPECT_EQ(parseOptions(std::vector<std::string_view>{"--replay", "--scores"}).action, Action::scores);
}

// The version line is the program name, a space, FIZZ_VERSION and a newline, and FIZZ_VERSION must
// contain a dot.
TEST(Options, TheVersionComesFromTheBuild) {
    EXPECT_EQ(versionText(), std::string("fizzwhistleton ") + FIZZ_VERSION + "\n");
    EXPECT_NE(std::string_view(FIZZ_VERSION).find('.'), std::string_view::npos);
}

}  // namespace
}  // namespace fizz
