#include <gtest/gtest.h>

#include "support/fake_host.h"
#include "support/games.h"
#include "support/screen.h"

namespace fizz {
namespace {

using namespace fizz::testing;

std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t found = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++found;
    return found;
}

std::string lastLineBefore(const std::string& text, const std::string& marker) {
    const auto end = text.rfind(marker);
    const auto start = text.rfind('\n', end - 2);
    return text.substr(start + 1, end - start - 2);
}

struct VerdictCase {
    std::string goal;
    int cash;
    std::string verdict;
};

TEST(Verdict, ComparesCashWithTheGoalUnrounded) {
    const VerdictCase cases[] = {
        {"20.5", 2050, "Yay! You win. Your goal was $20.5 and you made $20.5"},
        {"20.50", 2049, "Sorry. You lose. Your goal was $20.5 and you made $20.49"},
        {"20.1", 2010, "Sorry. You lose. Your goal was $20.1 and you made $20.1"},
        {"20.1", 2011, "Yay! You win. Your goal was $20.1 and you made $20.11"},
        {"0", 1500, "Yay! You win. Your goal was $0 and you made $15"},
        {"-3", 1000, "Yay! You win. Your goal was $-3 and you made $10"},
        {"1000000", 1999, "Sorry. You lose. Your goal was $1e+06 and you made $19.99"},
        {"15.3", 1530, "Yay! You win. Your goal was $15.3 and you made $15.3"},
    };
    for (const auto& c : cases) {
        const OneDay day = oneDayEndingWith(c.cash, c.goal);
        FakeHost fake = scriptedGame(day.typed, day.randomNumbers);
        fake.outputTty = fake.inputTty = false;
        play(fake);
        EXPECT_EQ(lastLineBefore(fake.terminal, "Press any key to continue . . .\n"), c.verdict) << c.goal;
        EXPECT_TRUE(fake.terminal.ends_with("\nPress any key to continue . . .\n"));
    }
}

TEST(GameLoop, PlaysAtLeastOneDayAndOnlyAsManyAsAsked) {
    const std::pair<std::string, int> cases[] = {{"0", 1}, {"1", 1}, {"-7", 1}, {"3", 3}};
    for (const auto& [days, played] : cases) {
        std::vector<std::string> typed{days + "\n", "5\n"};
        for (int day = 0; day < played; ++day) typed.insert(typed.end(), {"0\n", "0\n", "0\n", "10\n"});
        FakeHost fake = scriptedGame(typed, {});
        fake.outputTty = fake.inputTty = false;
        play(fake);
        EXPECT_EQ(count(fake.terminal, "-------------- DAY "), static_cast<std::size_t>(played)) << days;
        EXPECT_NE(fake.terminal.find("DAY " + std::to_string(played) + " / " + days + " "), std::string::npos);
        EXPECT_NE(fake.terminal.find("Yay! You win."), std::string::npos) << "all numbers were used, days " << days;
        // Per day three prices and one sales draw, after the starting cash.
        EXPECT_EQ(fake.randomsTaken, 1 + 4 * played);
    }
}

TEST(GameLoop, SeedsOnceFromTheClockAndDrawsTheStartingCashFirst) {
    FakeHost fake = scriptedGame({"1\n", "5\n"}, {1234, 0, 0, 0});
    play(fake);
    ASSERT_EQ(fake.seeds.size(), 1u);
    EXPECT_EQ(fake.seeds[0], static_cast<unsigned>(fake.clockMillis / 1000));
    EXPECT_EQ(Screen(fake.terminal).row(6).substr(0, 39), "|       Total Cash              $12.34|");
}

TEST(GameLoop, PipedGameIsATranscriptOfItsScreens) {
    FakeHost fake = scriptedGame({"3\n", "10\n"}, {530, 5, 5, 5});
    fake.outputTty = fake.inputTty = false;
    play(fake);
    EXPECT_EQ(fake.terminal.find('\x1b'), std::string::npos);
    EXPECT_TRUE(fake.terminal.starts_with("---------------------------------\n"
                                          " Welcome to the Fizzwhistleton\n"
                                          "---------------------------------\n"
                                          "How many days would you like to run the stand for? 3\n"
                                          "How much would you like to earn in that time? $10\n"
                                          "\n"
                                          "\n"
                                          "-------------- DAY 1 / 3 --------------\n"))
        << fake.terminal;
    EXPECT_NE(fake.terminal.find("\n|       Total Cash              $15.3|\n"), std::string::npos);
    EXPECT_TRUE(fake.terminal.ends_with(" | How many bags of sugar would you like?  |\n"
                                        " |                                         |\n"
                                        " |                                         |\n"
                                        " |_________________________________________|\n"))
        << "the end of input ends the game with the screen it was on";
}

TEST(GameLoop, EndOfInputLeavesTheCursorOnALineBelowTheScreen) {
    FakeHost fake = scriptedGame({"3\n", "10\n", "1\n"}, {});
    play(fake);
    Screen screen(fake.terminal);
    EXPECT_EQ(screen.row(21), " |_________________________________________|");
    EXPECT_EQ(screen.cursor(), std::make_pair(0, 22));

    FakeHost atWelcome = scriptedGame({"3\n"}, {});
    play(atWelcome);
    EXPECT_TRUE(atWelcome.terminal.ends_with("in that time? $\n"));
}

std::string sizeWarning(int columns, int rows) {
    return "This game needs a terminal of at least 80 columns and 22 rows; this one has " + std::to_string(columns) +
           " columns and " + std::to_string(rows) + " rows.\r\n";
}

TEST(GameLoop, WaitsWhileTheTerminalIsTooSmall) {
    FakeHost fake = scriptedGame({"1\n", "5\n"}, {});
    fake.size = TerminalSize{79, 30};
    fake.happenings = {{1, Wakeup::resize, TerminalSize{100, 10}}, {2, Wakeup::resize, TerminalSize{80, 22}}};
    play(fake);
    EXPECT_TRUE(fake.terminal.starts_with(sizeWarning(79, 30) + "\x1b[0m\x1b[H\x1b[2J" + sizeWarning(100, 10)))
        << fake.terminal.substr(0, 300);
    const auto welcome = fake.terminal.find(" Welcome to the Fizzwhistleton");
    EXPECT_GT(welcome, fake.terminal.find(sizeWarning(100, 10))) << "the welcome waits until the terminal is large enough";
    EXPECT_NE(fake.terminal.find("How many bags of sugar would you like?"), std::string::npos);

    FakeHost endsWhileSmall = scriptedGame({}, {});
    endsWhileSmall.size = TerminalSize{79, 30};
    play(endsWhileSmall);
    EXPECT_TRUE(endsWhileSmall.terminal.starts_with(sizeWarning(79, 30)));
    EXPECT_EQ(endsWhileSmall.terminal.find("Welcome"), std::string::npos) << "the end of input ends the wait, and the game";

    const struct {
        std::optional<TerminalSize> size;
        bool terminal;
    } playedAtOnce[] = {{TerminalSize{80, 22}, true}, {TerminalSize{79, 30}, false}, {std::nullopt, true}};
    for (const auto& c : playedAtOnce) {
        FakeHost fake = scriptedGame({}, {});
        fake.size = c.size;
        fake.inputTty = fake.outputTty = c.terminal;
        play(fake);
        EXPECT_EQ(fake.terminal.find("This game needs"), std::string::npos);
        EXPECT_NE(fake.terminal.find(" Welcome to the Fizzwhistleton\n"), std::string::npos);
    }
}

}  // namespace
}  // namespace fizz
