/*
 * Tests the whole game through a FakeHost that scripts what is typed and which random numbers are
 * drawn, records every byte sent to the terminal, and delivers wakeups (resize, suspend, resume,
 * terminate) at numbered waits. Screen replays those bytes into rows and a cursor, so the checks
 * can look at what a terminal would show and not only at raw text. The tests cover the verdict
 * line, how many days are played, seeding and the order of draws, piped transcripts, and the
 * warning shown while the terminal is too small: how it wraps and how it is wiped. They also cover
 * where the cursor is left when input ends or a signal terminates the game, and check that the
 * smallest supported terminal shows every screen as a larger one does.
 */
#include <gtest/gtest.h>

#include <functional>

#include "console/console.h"
#include "console/input.h"
#include "game/game.h"
#include "game/screens.h"
#include "support/fake_host.h"
#include "support/games.h"
#include "support/screen.h"

namespace fizz {
namespace {

using namespace fizz::testing;

// Searching again from at + 1 instead of past the whole piece means overlapping occurrences are
// counted too.
std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t found = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++found;
    return found;
}

// Returns the line that ends just before the last occurrence of marker, without its line feed. The
// marker must be present and must follow a line feed: end - 1 is taken to be that line feed, so
// the search for the line's start begins at end - 2.
std::string lastLineBefore(const std::string& text, const std::string& marker) {
    const auto end = text.rfind(marker);
    const auto start = text.rfind('\n', end - 2);
    return text.substr(start + 1, end - start - 2);
}

// goal is kept as text so it can be typed exactly as written, cash is in cents, and verdict is the
// line expected just before the pause prompt.
struct VerdictCase {
    std::string goal;
    int cash;
    std::string verdict;
};

TEST(Verdict, ComparesCashWithTheGoalUnrounded) {
    // The cases sit at and just around the goal. The test expects 2050 cents to meet a goal of
    // 20.5, 2010 cents not to meet 20.1 while 2011 does, goals and cash to print without trailing
    // zeros (20.50 shows as $20.5), and a goal of 1000000 to print as $1e+06.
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
        // With neither side a terminal the output is a plain transcript, so the verdict can be
        // found as a line of text.
        fake.outputTty = fake.inputTty = false;
        play(fake);
        EXPECT_EQ(lastLineBefore(fake.terminal, "Press any key to continue . . .\n"), c.verdict) << c.goal;
        EXPECT_TRUE(fake.terminal.ends_with("\nPress any key to continue . . .\n"));
    }
}

TEST(GameLoop, PlaysAtLeastOneDayAndOnlyAsManyAsAsked) {
    // Each pair gives the days typed and the days expected: any count below 1 still plays one day.
    const std::pair<std::string, int> cases[] = {{"0", 1}, {"1", 1}, {"-7", 1}, {"3", 3}};
    for (const auto& [days, played] : cases) {
        std::vector<std::string> typed{days + "\n", "5\n"};
        // Four answers per day; the random script is empty, which the test expects to end every
        // game in a win.
        for (int day = 0; day < played; ++day) typed.insert(typed.end(), {"0\n", "0\n", "0\n", "10\n"});
        FakeHost fake = scriptedGame(typed, {});
        fake.outputTty = fake.inputTty = false;
        play(fake);
        EXPECT_EQ(count(fake.terminal, "-------------- DAY "), static_cast<std::size_t>(played)) << days;
        // The day header repeats the count just as it was typed, so a game asked for -7 days shows
        // "DAY 1 / -7".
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
    // The seed is the fake clock in whole seconds, and seeds holding exactly one value shows the
    // generator is seeded only once.
    EXPECT_EQ(fake.seeds[0], static_cast<unsigned>(fake.clockMillis / 1000));
    // The first scripted number, 1234, turns up as $12.34 in the cash row, which shows the
    // starting cash is drawn before anything else.
    EXPECT_EQ(Screen(fake.terminal).row(6).substr(0, 39), "|       Total Cash              $12.34|");
}

TEST(GameLoop, PipedGameIsATranscriptOfItsScreens) {
    FakeHost fake = scriptedGame({"3\n", "10\n"}, {530, 5, 5, 5});
    fake.outputTty = fake.inputTty = false;
    play(fake);
    // Piped output must hold no escape byte at all.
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
    // The input runs out at the sugar question, and the transcript has to end with that screen,
    // bottom border included.
    EXPECT_TRUE(fake.terminal.ends_with(" | How many bags of sugar would you like?  |\n"
                                        " |                                         |\n"
                                        " |                                         |\n"
                                        " |_________________________________________|\n"))
        << "the end of input ends the game with the screen it was on";
}

TEST(GameLoop, EndOfInputLeavesTheCursorOnALineBelowTheScreen) {
    // The input ends at the day's third question; the bottom border is on row 21, and the cursor
    // is expected at column 0 of row 22.
    FakeHost fake = scriptedGame({"3\n", "10\n", "1\n"}, {});
    play(fake);
    Screen screen(fake.terminal);
    EXPECT_EQ(screen.row(21), " |_________________________________________|");
    EXPECT_EQ(screen.cursor(), std::make_pair(0, 22));

    FakeHost atWelcome = scriptedGame({"3\n"}, {});
    play(atWelcome);
    // Here input ends at the second welcome question, and a line feed follows the prompt, so the
    // cursor is left on a new line.
    EXPECT_TRUE(atWelcome.terminal.ends_with("in that time? $\n"));
}

// The warning as the terminal receives it: the terminal's own colours, a row for each line.
std::string warningRows(std::initializer_list<std::string> lines) {
    std::string frame = "\x1b[0m";
    for (const auto& line : lines) frame += line + "\r\n";
    return frame;
}
// A carriage return, cursor up two rows, then erase to the end of the screen: this removes a
// two-line warning whose last line feed left the cursor below it.
const std::string wipeTwoRows = "\r\x1b[2A\x1b[J";

TEST(GameLoop, WaitsWhileTheTerminalIsTooSmall) {
    FakeHost fake = scriptedGame({"1\n", "5\n"}, {});
    // 79 columns is one too narrow. The first resize gives enough columns but only 10 rows, and
    // the second gives exactly the minimum of 80 by 23.
    fake.size = TerminalSize{79, 30};
    fake.happenings = {{1, Wakeup::resize, TerminalSize{100, 10}}, {2, Wakeup::resize, TerminalSize{80, 23}}};
    play(fake);
    const std::string warned =
        warningRows({"This game needs a terminal of at least 80 columns and 23 rows; this one has 79", "columns and 30 rows."}) +
        wipeTwoRows +
        warningRows({"This game needs a terminal of at least 80 columns and 23 rows; this one has 100", "columns and 10 rows."}) +
        wipeTwoRows;
    EXPECT_TRUE(fake.terminal.starts_with(warned)) << fake.terminal.substr(0, 300);
    // Once the terminal is large enough, no further warning follows the two that were wiped.
    EXPECT_EQ(fake.terminal.find("This game needs", warned.size()), std::string::npos);
    // The welcome waits until the terminal is large enough, and begins where the warning did.
    const Screen atWelcome(std::string_view(fake.terminal).substr(0, fake.beforeRead.at(0)));
    EXPECT_EQ(atWelcome.rows(0, 4), trimmed({"---------------------------------", " Welcome to the Fizzwhistleton",
                                             "---------------------------------",
                                             "How many days would you like to run the stand for?", }));
    EXPECT_NE(fake.terminal.find("How many bags of sugar would you like?"), std::string::npos);

    // With nothing typed, the end of input ends the game while the warning is still up; the
    // warning is left in place and never wiped.
    FakeHost endsWhileSmall = scriptedGame({}, {});
    endsWhileSmall.size = TerminalSize{79, 30};
    play(endsWhileSmall);
    EXPECT_EQ(endsWhileSmall.terminal,
              warningRows({"This game needs a terminal of at least 80 columns and 23 rows; this one has 79", "columns and 30 rows."}))
        << "the end of input ends the wait, and the game, with the cursor below the warning";

    const struct {
        std::optional<TerminalSize> size;
        bool terminal;
    } playedAtOnce[] = {{TerminalSize{80, 23}, true}, {TerminalSize{79, 30}, false}, {std::nullopt, true}};
    for (const auto& c : playedAtOnce) {
        FakeHost fake = scriptedGame({}, {});
        fake.size = c.size;
        fake.inputTty = fake.outputTty = c.terminal;
        play(fake);
        EXPECT_EQ(fake.terminal.find("This game needs"), std::string::npos);
        EXPECT_NE(fake.terminal.find(" Welcome to the Fizzwhistleton\n"), std::string::npos);
    }
}

TEST(GameLoop, TheWarningIsBrokenBetweenWordsNoWiderThanTheTerminalNorTheScreens) {
    // The warning is wrapped at spaces, no wider than the terminal and no wider than the screens.
    // At 120 columns it breaks where it does at 80, and at 6 columns a word longer than a row is
    // cut, as "termin" then "al of".
    const struct {
        TerminalSize size;
        std::initializer_list<std::string> lines;
    } cases[] = {
        {{80, 22}, {"This game needs a terminal of at least 80 columns and 23 rows; this one has 80", "columns and 22 rows."}},
        {{120, 5}, {"This game needs a terminal of at least 80 columns and 23 rows; this one has 120", "columns and 5 rows."}},
        {{70, 20}, {"This game needs a terminal of at least 80 columns and 23 rows; this", "one has 70 columns and 20 rows."}},
        {{40, 10}, {"This game needs a terminal of at least", "80 columns and 23 rows; this one has 40", "columns and 10 rows."}},
        {{20, 30}, {"This game needs a", "terminal of at least", "80 columns and 23", "rows; this one has", "20 columns and 30", "rows."}},
        {{6, 30}, {"This", "game", "needs", "a", "termin", "al of", "at", "least", "80", "column", "s and", "23", "rows;",
                   "this", "one", "has 6", "column", "s and", "30", "rows."}},
    };
    for (const auto& c : cases) {
        FakeHost fake = scriptedGame({}, {});
        fake.size = c.size;
        play(fake);
        EXPECT_EQ(fake.terminal, warningRows(c.lines)) << c.size.columns << "x" << c.size.rows;
    }
}

TEST(GameLoop, TheWarningIsWipedAndTheWelcomeBeginsWhereItBegan) {
    // Stands for the shell prompt line above the game. welcomeRow 1 means the welcome begins just
    // below it, where the warning began, and 0 means the screen was cleared first.
    const std::string shellLeft = "$ fizzwhistleton\n";
    const struct {
        std::string what;
        std::deque<FakeHost::Happening> happenings;
        int suspends;
        int welcomeRow;
    } cases[] = {
        {"made large enough at once", {{1, Wakeup::resize, TerminalSize{80, 25}}}, 0, 1},
        {"wider and taller, still too small, then large enough",
         {{1, Wakeup::resize, TerminalSize{60, 15}}, {2, Wakeup::resize, TerminalSize{100, 40}}}, 0, 1},
        // A terminal made narrower than a line of the warning may have wrapped that line
        // anew: the next warning stands alone on a cleared screen, and is wiped from there.
        {"narrower, then large enough",
         {{1, Wakeup::resize, TerminalSize{30, 10}}, {2, Wakeup::resize, TerminalSize{80, 23}}}, 0, 0},
        {"stopped and continued, then large enough", {{1, Wakeup::suspend}, {2, Wakeup::resize, TerminalSize{80, 25}}}, 1, 1},
        {"stopped while too small, continued large enough", {{1, Wakeup::suspend, TerminalSize{80, 25}}}, 1, 1},
        // Stopped by something else, the warning may be anywhere: the screen is cleared.
        {"continued after a stop", {{1, Wakeup::resume, TerminalSize{80, 25}}}, 0, 0},
    };
    for (const auto& c : cases) {
        FakeHost fake = scriptedGame({"1\n"}, {});
        fake.size = TerminalSize{40, 10};
        fake.happenings = c.happenings;
        play(fake);
        // Only the output up to the first read counts, so the welcome can be compared before any
        // answer is echoed.
        Screen screen(shellLeft + fake.terminal.substr(0, fake.beforeRead.at(0)));
        const int top = c.welcomeRow;
        EXPECT_EQ(screen.row(0), top == 1 ? "$ fizzwhistleton" : "---------------------------------") << c.what;
        EXPECT_EQ(screen.row(top), "---------------------------------") << c.what;
        EXPECT_EQ(screen.row(top + 3), "How many days would you like to run the stand for?") << c.what;
        EXPECT_EQ(screen.row(top + 4), "") << c.what << ": no row of a warning left";
        EXPECT_EQ(fake.suspends, c.suspends) << c.what;
    }
}

// The two example days, with a terminating signal at the first wait where `when` holds;
// the signal that ended the game, 0 if none did.
int terminatedWhen(FakeHost& fake, std::function<bool(const std::string& terminal)> when) {
    // Runs at every wait and, once when holds, pushes a terminate happening for the current wait
    // to the front, so it is handled before any other scheduled wakeup. It captures fake by
    // reference, so fake must outlive the call.
    fake.atEveryWait = [&fake, when] {
        if (when(fake.terminal)) fake.happenings.push_front({fake.waits, Wakeup::terminate});
    };
    setHost(fake);
    try {
        playGame();
    } catch (const Terminated& terminated) {
        return terminated.signal;
    }
    return 0;
}

FakeHost theExampleDays() {
    // Five days with a goal of 100 and the answers for two days, with the random numbers those
    // days draw.
    return scriptedGame({"5\n", "100\n", "1\n", "8\n", "4\n", "50\n", "1\n", "10\n", "2\n", "25\n"},
                        {880, 0, 0, 0, 3, 2, 15, 135, 0});
}

TEST(GameLoop, ATerminatingSignalLeavesTheCursorOnALineBelowTheScreen) {
    const struct {
        std::string where;
        std::function<bool(const std::string&)> when;
        int lastRow;  // the lowest row drawn on
        std::string lastRowText;
    } cases[] = {
        {"a question", [](const std::string& t) { return t.ends_with("How many lemons would you like to buy? \x1b[96;40m\x1b[21;21H"); },
         21, " |_________________________________________|"},
        {"the count", [](const std::string& t) { return t.find("Sales for the day are:") != std::string::npos; }, 12,
         "Sales for the day are:         0"},
        {"the pause", [](const std::string& t) { return t.ends_with("Press any key to continue . . . "); }, 16,
         "Press any key to continue . . ."},
    };
    for (const auto& c : cases) {
        FakeHost fake = theExampleDays();
        // Sets the signal the fake reports on terminate, so that the 3 returned can be traced to
        // it.
        fake.signalAtTerminate = 3;
        EXPECT_EQ(terminatedWhen(fake, c.when), 3) << c.where;
        const Screen screen(fake.terminal);
        EXPECT_EQ(screen.row(c.lastRow), c.lastRowText) << c.where;
        EXPECT_EQ(screen.cursor(), std::make_pair(0, c.lastRow + 1)) << c.where;
    }

    FakeHost whileTooSmall = theExampleDays();
    whileTooSmall.size = TerminalSize{40, 10};
    // Without signalAtTerminate set, the game is expected to report signal 15.
    EXPECT_EQ(terminatedWhen(whileTooSmall, [](const std::string&) { return true; }), 15);
    EXPECT_EQ(whileTooSmall.terminal, warningRows({"This game needs a terminal of at least",
                                                   "80 columns and 23 rows; this one has 40", "columns and 10 rows."}))
        << "the cursor stays on the row below the warning";

    FakeHost madeTooSmall = theExampleDays();
    // The resize at wait 3 shrinks the terminal mid-game. The warning is drawn from row 0 over the
    // game's screen, and the cursor is expected on row 3, just below its three lines.
    madeTooSmall.happenings = {{3, Wakeup::resize, TerminalSize{40, 10}}};
    EXPECT_EQ(terminatedWhen(madeTooSmall, [](const std::string& t) { return t.ends_with("columns and 10 rows.\r\n"); }), 15);
    const Screen overTheGame(madeTooSmall.terminal);
    EXPECT_EQ(overTheGame.row(0), "This game needs a terminal of at least");
    EXPECT_EQ(overTheGame.cursor(), std::make_pair(0, 3)) << "over the game too, the cursor stays below the warning";
}

TEST(GameLoop, TheSmallestTerminalShowsEveryScreenAsALargerOneDoes) {
    FakeHost fake = theExampleDays();
    fake.size = smallestTerminal;
    std::vector<std::size_t> atWaits;
    // Records how many bytes had been sent at each wait, so every screen can be replayed as it
    // stood at that moment.
    fake.atEveryWait = [&] { atWaits.push_back(fake.terminal.size()); };
    setHost(fake);
    playGame();
    ASSERT_EQ(fake.terminal.find("This game needs"), std::string::npos);
    ASSERT_GT(atWaits.size(), 10u);
    bool oneRowFewerDiffers = false;
    for (const std::size_t length : atWaits) {
        const std::string_view sent = std::string_view(fake.terminal).substr(0, length);
        const Screen smallest(sent, smallestTerminal.rows, smallestTerminal.columns);
        // Replaying the same bytes into a terminal two rows taller must give identical rows and
        // cursor, which shows that nothing depends on rows beyond the smallest size.
        const Screen larger(sent, smallestTerminal.rows + 2, smallestTerminal.columns);
        EXPECT_EQ(smallest.rows(0, smallestTerminal.rows), larger.rows(0, smallestTerminal.rows)) << "after byte " << length;
        EXPECT_EQ(smallest.cursor(), larger.cursor()) << "after byte " << length;
        // At one row fewer at least one screen must come out differently, otherwise the smallest
        // size could be smaller still.
        const Screen oneRowFewer(sent, smallestTerminal.rows - 1, smallestTerminal.columns);
        if (oneRowFewer.rows(0, smallestTerminal.rows - 1) != larger.rows(0, smallestTerminal.rows - 1)) oneRowFewerDiffers = true;
    }
    EXPECT_TRUE(oneRowFewerDiffers) << "the smallest terminal is no larger than the screens need";
}

}  // namespace
}  // namespace fizz
