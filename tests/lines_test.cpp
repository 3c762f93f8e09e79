/*
 * Tests how the console turns a game's screen into plain lines of text, and when it chooses to.
 * Small cases draw pieces on a ScreenModel and read them back with detail::textsOnRow or
 * detail::newsOnScreen. The rest run whole games on a FakeHost and compare the lines it recorded,
 * using linesOf to cut out a stretch between two marker texts. Further tables check
 * detail::echoTyping's erase sequences and detail::presentationFor's choice between drawing, lines
 * and transcript. A game becomes plain when the host's plainText is set before play, either
 * directly or through the plainLines setup callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/colors.h"
#include "console/console.h"
#include "console/console_state.h"
#include "console/input.h"
#include "console/lines.h"
#include "console/screen_model.h"
#include "game/game.h"
#include "support/fake_host.h"
#include "support/games.h"

namespace fizz {
namespace {

using namespace fizz::testing;

// Text written at a place in a colour.
struct Piece {
    // Column on row 0 where the piece's first character is written.
    int column;
    // Attribute set just before the text is written; the cases use it to give neighbouring pieces
    // different colours.
    std::uint16_t color;
    std::string text;
};

// Draws every piece on row 0 of a fresh screen, moving and setting the colour before each write,
// then returns only the text of each run that detail::textsOnRow finds on that row.
std::vector<std::string> textsOf(const std::vector<Piece>& pieces) {
    ScreenModel screen;
    for (const Piece& piece : pieces) {
        screen.moveTo(piece.column, 0);
        screen.setAttribute(piece.color);
        screen.write(piece.text);
    }
    std::vector<std::string> texts;
    // A default-constructed LinesState is passed, so the result depends only on what was drawn.
    for (const auto& text : detail::textsOnRow(screen, 0, detail::LinesState{})) texts.push_back(text.text);
    return texts;
}

// Each case is one drawn row and the texts expected from it. Border bars, runs of dashes,
// underscores or equals signs, and the blanks around them are dropped, while tabs and space runs
// inside a text become one space. For example "|\tTotal Cash \t\t$-1.5|" gives "Total Cash $-1.5",
// and a row of blanks gives nothing.
TEST(PlainLines, LeaveOutWhatOnlyDrawsAndKeepWordsAndFigures) {
    const struct {
        std::vector<Piece> row;
        std::vector<std::string> texts;
    } cases[] = {
        {{{0, fBRIGHT_WHITE, "-------------- DAY 1 / 3 --------------"}}, {"DAY 1 / 3"}},
        {{{0, fBRIGHT_WHITE, "| Your current inventory:             |"}}, {"Your current inventory:"}},
        {{{0, fBRIGHT_WHITE, "|\tNumber of Lemons:\t4.5     |"}}, {"Number of Lemons: 4.5"}},
        {{{0, fBRIGHT_WHITE, "|\tTotal Cash \t\t$-1.5|"}}, {"Total Cash $-1.5"}},
        {{{0, fBRIGHT_BLUE, "|       |______|         |"}}, {}},
        {{{0, fBRIGHT_BLUE, "|========================|"}}, {}},
        {{{0, fBRIGHT_BLUE, " |_________________________________________|"}}, {}},
        {{{0, fBRIGHT_BLUE, "____________________________________________"}}, {}},
        // A lone hyphen, underscore or equals sign is a word's.
        {{{45, fBRIGHT_WHITE, "to buy -5 lemons.          "}}, {"to buy -5 lemons."}},
        {{{0, fBRIGHT_WHITE, "a_b x=y 1-2"}}, {"a_b x=y 1-2"}},
        {{{0, fBRIGHT_WHITE, "left -- right"}}, {"left", "right"}},
        // Words of two colours: apart across a wide gap, together across a narrow one.
        {{{0, fBRIGHT_WHITE, "Sales for the day are: "}, {30, fBRIGHT_TEAL, " 7"}}, {"Sales for the day are:", "7"}},
        {{{0, fBRIGHT_BLUE, "|               "}, {16, fYELLOW, "Sugar :"}, {23, fBRIGHT_TEAL, "  $7.35"},
          {30, fBRIGHT_BLUE, "              |"}},
         {"Sugar : $7.35"}},
        {{{0, fBRIGHT_WHITE, "|\tBags of Sugar:\t\t0.964286"}, {45, fYELLOW, "Bulgaria is now exporting "}},
         {"Bags of Sugar: 0.964286", "Bulgaria is now exporting"}},
        {{{0, fBRIGHT_WHITE, "Your total income for the day: $"}, {30, fBRIGHT_TEAL, " $1.75"}},
         {"Your total income for the day: $1.75"}},
        {{{0, fBRIGHT_WHITE, "|\tTotal Cash \t\t$"}, {33, fBRIGHT_GREEN, "6.35"}}, {"Total Cash $6.35"}},
        {{{0, fBRIGHT_WHITE, "   "}}, {}},
    };
    for (const auto& c : cases) {
        std::string row;
        // The pieces are joined with '|' only to label a failing case in the test output.
        for (const Piece& piece : c.row) row += piece.text + "|";
        EXPECT_EQ(textsOf(c.row), c.texts) << row;
    }
}

// Three panel rows, two of them with a right panel, come back as the whole left column from top to
// bottom, then the right column, then the line below. Setting newsFrom afterwards limits the
// second read to what was written since.
TEST(PlainLines, ReadPanelsSideBySideOneAfterTheOtherAndOnlyWhatIsNew) {
    ScreenModel screen;
    screen.write("| Left one |     Right one\n| Left two |\n| Left three |  Right three\n\nBelow\n");
    detail::LinesState lines;
    EXPECT_EQ(detail::newsOnScreen(screen, lines),
              (std::vector<std::string>{"Left one", "Left two", "Left three", "Right one", "Right three", "Below"}));

    // Marks the characters written so far; the second expectation shows that only texts written
    // after this mark are reported.
    lines.newsFrom = screen.charactersPut();
    screen.moveTo(2, 1);
    // "Left two" begins at column 2 after "| ", and "Left 2  " is eight characters wide, the same
    // as the old word, so it is covered completely and the row reads "Left 2".
    screen.write("Left 2  ");
    screen.moveTo(0, 4);
    screen.write("Below");  // the same words, written again
    // "Below" is reported although its words did not change, so news follows writes, not differing
    // text.
    EXPECT_EQ(detail::newsOnScreen(screen, lines), (std::vector<std::string>{"Left 2", "Below"}));
}

// Setup callback for twoDaysOfTheExamples that turns on plain output for the host.
void plainLines(FakeHost& fake) { fake.plainText = true; }

// The lines a game wrote, from the first one holding `from` on, up to the one holding
// `to` (included).
std::vector<std::string> linesOf(const std::string& written, const std::string& from, const std::string& to) {
    std::vector<std::string> lines;
    // find locates the first occurrence of from, and rfind finds the newline before it, so the
    // copy starts at the beginning of from's line. If from is missing, find returns npos and rfind
    // searches the whole string, which starts the copy at the last line.
    std::size_t at = written.rfind('\n', written.find(from));
    // With no newline before from, it is on the first line, so the copy starts at 0; otherwise it
    // starts just past the newline.
    at = at == std::string::npos ? 0 : at + 1;
    for (;;) {
        const std::size_t end = written.find('\n', at);
        // When no newline follows, end is npos and substr takes the rest of the string as the last
        // line.
        lines.push_back(written.substr(at, end - at));
        // The line holding to is pushed before this check, so it is included; reaching the end of
        // the text stops the loop even if to never appears.
        if (lines.back().find(to) != std::string::npos || end == std::string::npos) return lines;
        at = end + 1;
    }
}

// A two-day plain run must contain no escape byte. Each day's block must open with its "DAY n / 5"
// heading, and its full status must come before the first purchase question.
TEST(PlainLines, WriteEachDaysStatusBeforeItsFirstQuestionAndNoControlSequence) {
    const FakeHost fake = twoDaysOfTheExamples(plainLines);
    EXPECT_EQ(fake.terminal.find('\x1b'), std::string::npos);
    EXPECT_EQ(linesOf(fake.terminal, "Welcome", "DAY 1"), (std::vector<std::string>{
                                                                "Welcome to the Fizzwhistleton",
                                                                "How many days would you like to run the stand for? 5",
                                                                "How much would you like to earn in that time? $ 100",
                                                                "",
                                                                "DAY 1 / 5",
                                                            }));
    // Day 2's status comes before the sugar question and its echoed answer 1: the inventory, the
    // warnings and the grocery prices, read panel by panel.
    EXPECT_EQ(linesOf(fake.terminal, "DAY 2 / 5", "How many bags"), (std::vector<std::string>{
                                                                          "DAY 2 / 5",
                                                                          "Your current inventory:",
                                                                          "Number of Lemons: 4.5",
                                                                          "Litres of Water: 2.25",
                                                                          "Bags of Sugar: 0.964286",
                                                                          "Total Cash $15.3",
                                                                          "Max # Glasses You Can Sell: 9",
                                                                          "Global Market Warnings",
                                                                          "Bulgaria is now exporting",
                                                                          "millions of lemons! CHEAP!!!!",
                                                                          "GROCERY STORE",
                                                                          "Sugar : $7.35",
                                                                          "Water : $0.2",
                                                                          "Lemons: $0.12",
                                                                          "How many bags of sugar would you like? 1",
                                                                      }));
    // What each answer changed, then the next question; the price where the warnings were.
    EXPECT_EQ(linesOf(fake.terminal, "How many litres of water would you like? 2", "(in cents)"),
              (std::vector<std::string>{
                  "How many litres of water would you like? 2",
                  "Litres of Water: 4.25",
                  "Total Cash $6.35",
                  "Max # Glasses You Can Sell: 17",
                  "Please enter the price of each glass (in cents): 25",
              }));
    // A cleared screen starts a block set off by one empty line.
    EXPECT_EQ(linesOf(fake.terminal, "(in cents): 25", "Press any key"), (std::vector<std::string>{
                                                                               "Please enter the price of each glass (in cents): 25",
                                                                               "",
                                                                               "OPEN",
                                                                               "FIZZWHISTLETON",
                                                                               "25 cents",
                                                                               "Sales for the day are:",
                                                                               "0",
                                                                               "1",
                                                                               "2",
                                                                               "3",
                                                                               "4",
                                                                               "5",
                                                                               "6",
                                                                               "7",
                                                                               "Your total income for the day: $1.75",
                                                                               "Press any key to continue . . . ",
                                                                           }));
}

// The sale count should reach the terminal one figure per wait, each figure ended by a newline,
// and no wait should come more than one write after the previous one.
TEST(PlainLines, WriteEachStepOfTheCountAtItsOwnSecondAndEndThePausesLine) {
    std::vector<std::string> shownAtEachSleep;
    const FakeHost fake = twoDaysOfTheExamples([&](FakeHost& game) {
        plainLines(game);
        // Called at each wait. It records the last complete line on the terminal, but only while
        // the host is quiet and the output ends in a newline.
        game.atEveryWait = [&] {
            // A question or the pause waits at the end of its open line; the count, after a line.
            if (game.mode != TerminalMode::quiet || !game.terminal.ends_with('\n')) return;
            // Searching from size() - 2 skips the final newline, so rfind finds the newline before
            // the last line; for a terminal ending "...\n7\n" this yields "7\n". If there is no
            // earlier newline, npos + 1 wraps to 0 and the whole text is taken.
            const std::size_t lineStart = game.terminal.rfind('\n', game.terminal.size() - 2) + 1;
            shownAtEachSleep.push_back(game.terminal.substr(lineStart));
        };
    });
    // 7 glasses sold each day: 8 steps, a second each, each figure written as it is reached.
    const std::vector<std::string> day{"0\n", "1\n", "2\n", "3\n", "4\n", "5\n", "6\n", "7\n"};
    // Both days sell the same count, so the expected list is the day list twice: 16 entries, one
    // for each of the 16 sleeps.
    std::vector<std::string> bothDays = day;
    bothDays.insert(bothDays.end(), day.begin(), day.end());
    EXPECT_EQ(shownAtEachSleep, bothDays);
    EXPECT_EQ(fake.sleeps, 16);
    // The loop starts at 1 so each wait is compared with the one before it; a jump above 1 would
    // mean several writes were made before a single wait.
    for (std::size_t wait = 1; wait < fake.writesAtBlock.size(); ++wait) {
        EXPECT_LE(fake.writesAtBlock[wait], fake.writesAtBlock[wait - 1] + 1) << "one write before wait " << wait;
    }
    // The key that ends the pause is not echoed: the game ends the prompt's line itself.
    EXPECT_NE(fake.terminal.find("Press any key to continue . . . \n\nDAY 2 / 5\n"), std::string::npos);

    // Enter during the count: the last figure at once, then the income.
    const FakeHost hurried = twoDaysOfTheExamples([](FakeHost& game) {
        plainLines(game);
        // Enter is typed while counting, and the expected lines jump from 0 straight to 7 with no
        // figures between.
        game.typedDuringCount = {"\n"};
    });
    EXPECT_EQ(linesOf(hurried.terminal, "Sales for the day are:", "Your total income"),
              (std::vector<std::string>{"Sales for the day are:", "0", "7", "Your total income for the day: $3.5"}));
}

TEST(PlainLines, WriteEveryRefusalAndAskAgainAfterAnAnswerThrownAway) {
    // The answers in order are 1 day, a target of 0, and then for sugar 5000 twice, an empty line,
    // "lots" and 0. Each 5000 is refused with a message, while the empty answer and the
    // non-numeric one only repeat the question.
    FakeHost fake = scriptedGame({"1\n", "0\n", "5000\n", "5000\n", "\n", "lots\n", "0\n"}, {0, 0, 0, 0});
    fake.plainText = true;
    play(fake);
    EXPECT_EQ(linesOf(fake.terminal, "How many bags of sugar would you like? 5000", "How many lemons"),
              (std::vector<std::string>{
                  "How many bags of sugar would you like? 5000",
                  "You do not have enough money",
                  "to buy 5000 bags of sugar.",
                  "Please enter a new amount.",
                  "How many bags of sugar would you like? 5000",
                  "You do not have enough money",
                  "to buy 5000 bags of sugar.",
                  "Please enter a new amount.",
                  "How many bags of sugar would you like? ",
                  "How many bags of sugar would you like? lots",
                  "How many bags of sugar would you like? 0",
                  "Bags of Sugar: 0",
                  "Total Cash $10",
                  "How many lemons would you like to buy? ",
              }));
    // Once the script runs out at the lemons question, that open line still gets its newline.
    EXPECT_TRUE(fake.terminal.ends_with("How many lemons would you like to buy? \n")) << "ended at the end of input";
}

TEST(PlainLines, ShowEachAnswerPastedOrTypedAheadAfterTheQuestionItAnswers) {
    // All the answers in one read at the first question, a refusal, an erased key and a
    // word taken back (Ctrl-W) among them.
    FakeHost fake = scriptedGame({"1\n25\n5000\n0\n9\x7f" "2\nabc \x17" "1\n"}, {0, 0, 0, 0});
    fake.plainText = true;
    play(fake);
    EXPECT_EQ(linesOf(fake.terminal, "Welcome", "DAY 1"), (std::vector<std::string>{
                                                            "Welcome to the Fizzwhistleton",
                                                            "How many days would you like to run the stand for? 1",
                                                            "How much would you like to earn in that time? $ 25",
                                                            "",
                                                            "DAY 1 / 1",
                                                        }));
    // Each erased cell shows as "\b \b": the 9 is erased before the 2 is echoed, and Ctrl-W takes
    // back the four cells of "abc ".
    EXPECT_EQ(linesOf(fake.terminal, "How many bags of sugar would you like? 5000", "How many litres"),
              (std::vector<std::string>{
                  "How many bags of sugar would you like? 5000",
                  "You do not have enough money",
                  "to buy 5000 bags of sugar.",
                  "Please enter a new amount.",
                  "How many bags of sugar would you like? 0",
                  "Bags of Sugar: 0",
                  "Total Cash $10",
                  "How many lemons would you like to buy? 9\b \b2",
                  "Number of Lemons: 2",
                  "Total Cash $9.8",
                  "How many litres of water would you like? abc \b \b\b \b\b \b\b \b1",
              }));
    // Two reads happen in all, and every pasted answer is taken from the first.
    EXPECT_EQ(fake.reads, 2) << "the pasted answers taken from one read";
}

// Each case gives the typed text before and after a keystroke and the bytes echoTyping must add.
// The common leading characters are kept, each cell after them is erased with "\b \b", and then
// the new tail is written. For "12 34" to "12 " that is two erasures and nothing written.
TEST(PlainLines, EchoWhatWasTypedAndEraseWhatWasTakenBackCellByCell) {
    const struct {
        std::string before;
        std::string now;
        std::string echo;
    } cases[] = {
        {"", "1", "1"},
        {"12", "123", "3"},
        {"123", "12", "\b \b"},
        {"12 34", "12 ", "\b \b\b \b"},
        {"12", "", "\b \b\b \b"},
        // A wide character takes two cells back; a combining mark none of its own.
        {"1\xE4\xB8\xAD", "1", "\b \b\b \b"},
        {"e\xCC\x81", "", "\b \b"},
        // Two characters that share their first byte: the whole of the first is erased.
        {"\xC3\xA9", "\xC3\xA8", "\b \b\xC3\xA8"},
        {"same", "same", ""},
    };
    for (const auto& c : cases) {
        FakeHost fake;
        fake.plainText = true;
        setHost(fake);
        // The console is shared across cases, so its pending output is emptied before each call
        // and only this echo is compared.
        detail::console().unsentOutput.clear();
        detail::echoTyping(detail::console(), c.before, c.now);
        EXPECT_EQ(detail::console().unsentOutput, c.echo) << c.before << " -> " << c.now;
    }
}

TEST(PlainLines, WriteEachQuestionOnItsOwnLineWhereTheAnswerIsEchoedElsewhere) {
    // Typed at a terminal, written to a pipe: the answers stay on the terminal.
    FakeHost piped = scriptedGame({"1\n", "0\n", "0\n"}, {0, 0, 0, 0});
    // Output is not a terminal while input still is. Each question then ends without a trailing
    // space, and the answer appears on the next line because the fake host records the terminal's
    // own echo.
    piped.outputTty = false;
    play(piped);
    EXPECT_EQ(linesOf(piped.terminal, "Welcome", "DAY 1"), (std::vector<std::string>{
                                                              "Welcome to the Fizzwhistleton",
                                                              "How many days would you like to run the stand for?",
                                                              "1",  // the terminal's echo, which the fake host records
                                                              "How much would you like to earn in that time? $",
                                                              "0",
                                                              "",
                                                              "DAY 1 / 1",
                                                          }));
    EXPECT_EQ(piped.sleeps, 0) << "the count is not waited for once input has ended";

    // Answers from a file, shown by the game after their questions.
    FakeHost fromFile = scriptedGame({"1\n", "0\n"}, {0, 0, 0, 0});
    // Neither side is a terminal, but plain text is asked for, so the game itself writes each
    // answer after its question, on the same line.
    fromFile.inputTty = false;
    fromFile.plainText = true;
    play(fromFile);
    EXPECT_NE(fromFile.terminal.find("How many days would you like to run the stand for? 1\n"
                                     "How much would you like to earn in that time? $ 0\n\nDAY 1 / 1\n"),
              std::string::npos)
        << fromFile.terminal;
}

// In the expected table, plainText always gives lines. Without it, a terminal output gives
// drawing, a terminal input alone gives lines, and neither gives transcript.
TEST(PlainLines, AreChosenByTheHostsPlainTextOrByATerminalOnlyAtTheInput) {
    const struct {
        bool plainText;
        bool outputTty;
        bool inputTty;
        detail::Presentation presentation;
    } cases[] = {
        {false, true, true, detail::Presentation::drawing},   {false, true, false, detail::Presentation::drawing},
        {false, false, true, detail::Presentation::lines},    {false, false, false, detail::Presentation::transcript},
        {true, true, true, detail::Presentation::lines},      {true, true, false, detail::Presentation::lines},
        {true, false, true, detail::Presentation::lines},     {true, false, false, detail::Presentation::lines},
    };
    for (const auto& c : cases) {
        FakeHost fake;
        fake.plainText = c.plainText;
        fake.outputTty = c.outputTty;
        fake.inputTty = c.inputTty;
        EXPECT_EQ(detail::presentationFor(fake), c.presentation)
            << c.plainText << c.outputTty << c.inputTty;
    }
}

TEST(PlainLines, AskTheQuestionAgainAfterTheGameWasStoppedAndContinued) {
    FakeHost fake = scriptedGame({"1\n"}, {0, 0, 0, 0});
    fake.plainText = true;
    // The host reports one suspend. The first question is expected to be left unanswered and ended
    // on its own line, then asked again and answered.
    fake.happenings = {{1, Wakeup::suspend}};
    play(fake);
    EXPECT_EQ(fake.suspends, 1);
    EXPECT_EQ(fake.terminal.find('\x1b'), std::string::npos);
    EXPECT_NE(fake.terminal.find("Welcome to the Fizzwhistleton\n"
                                 "How many days would you like to run the stand for? \n"
                                 "How many days would you like to run the stand for? 1\n"),
              std::string::npos)
        << fake.terminal;
}

}  // namespace
}  // namespace fizz
