/*
 * Tests the console layer: colour attributes turned into terminal colour sequences, cursor moves,
 * screen clearing and filling, buffered output, the plain transcript written when neither end is a
 * terminal, and word wrapping. Most tests install a FakeHost with setHost, draw through out() and
 * the colour and cursor calls, flush, then read the bytes in fake.terminal, often parsed by Screen
 * to check each cell's text and colour and the cursor. Some tests also read the globals
 * foregroundColor, backgroundColor, coord2 and chFillChar after drawing.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "support/fake_host.h"
#include "support/screen.h"

namespace fizz {
namespace {

using testing::FakeHost;
using testing::Screen;

// setHost comes first so the drawing goes to this fake, and flushOutput is needed because output
// waits in memory until flushed, so the terminal would otherwise still be empty.
std::string sentFor(FakeHost& fake, auto&& draw) {
    setHost(fake);
    draw();
    flushOutput();
    return fake.terminal;
}

TEST(Colors, EachGameColourHasItsTerminalSequence) {
    const std::pair<int, std::string_view> cases[] = {
        {fBRIGHT_BLUE, "\x1b[94;40m"},   {fBRIGHT_GREEN, "\x1b[92;40m"}, {fBRIGHT_TEAL, "\x1b[96;40m"},
        {fBRIGHT_RED, "\x1b[91;40m"},    {fBRIGHT_PURPLE, "\x1b[95;40m"}, {fYELLOW, "\x1b[93;40m"},
        {fBRIGHT_WHITE, "\x1b[97;40m"},  {fRED, "\x1b[31;40m"},           {fBLUE, "\x1b[34;40m"},
        {fBRIGHT_WHITE | bBLUE, "\x1b[97;44m"}, {fBLACK | bYELLOW, "\x1b[30;103m"},
    };
    // A fresh FakeHost per case means each expected sequence is compared against only that case's
    // bytes.
    for (const auto& [color, sequence] : cases) {
        FakeHost fake;
        const auto value = static_cast<std::uint16_t>(color);
        EXPECT_EQ(sentFor(fake, [value] { setForegroundColor(value); }), sequence)
            << "colour " << color;
        EXPECT_EQ(foregroundColor, color);
    }
}

TEST(Colors, TextTakesTheColourInForceWhenWritten) {
    FakeHost fake;
    Screen screen(sentFor(fake, [] {
        out() << inColor(fYELLOW) << "ab" << inColor(fBRIGHT_RED) << "c" << inColor(fBRIGHT_WHITE | bBLUE) << "d";
    }));
    EXPECT_EQ(screen.row(0), "abcd");
    EXPECT_EQ(screen.colorAt(0, 0), fYELLOW);
    EXPECT_EQ(screen.colorAt(1, 0), fYELLOW);
    EXPECT_EQ(screen.colorAt(2, 0), fBRIGHT_RED);
    EXPECT_EQ(screen.colorAt(3, 0), fBRIGHT_WHITE);
}

// Each setter keeps the other half in force: bRED alone gives 30;41, keeping the foreground's 30;
// fYELLOW then keeps 41, giving 93;41; setColors replaces both, giving 32;44.
TEST(Colors, BackgroundAndBothAtOnceAreOredIntoOneAttribute) {
    FakeHost fake;
    EXPECT_EQ(sentFor(fake,
                      [] {
                          setBackgroundColor(bRED);
                          setForegroundColor(fYELLOW);
                          setColors(fGREEN, bBLUE);
                      }),
              "\x1b[30;41m\x1b[93;41m\x1b[32;44m");
    EXPECT_EQ(backgroundColor, bBLUE);
}

TEST(Colors, AColourAlreadyInForceIsNotSentAgain) {
    FakeHost fake;
    EXPECT_EQ(sentFor(fake,
                      [] {
                          // The second fYELLOW sends nothing, but blue then yellow sends both
                          // sequences even with no text between them.
                          out() << inColor(fYELLOW) << "a" << inColor(fYELLOW) << "b" << inColor(fBRIGHT_BLUE) << inColor(fYELLOW)
                                << "c";
                      }),
              "\x1b[93;40mab\x1b[94;40m\x1b[93;40mc");
}

TEST(Colors, NoneAreDrawnWhenTheyAreNotWanted) {
    FakeHost fake;
    setHost(fake);
    useColors(false);
    out() << inColor(fYELLOW) << "a" << at(3, 2) << inColor(fBRIGHT_RED) << "b";
    setColors(fGREEN, bBLUE);
    flushOutput();
    // Every colour sequence above ends in 'm' and the drawn text has none, so any 'm' would be a
    // colour sequence.
    EXPECT_EQ(fake.terminal.find('m'), std::string::npos) << "no colour sequence: " << fake.terminal;
    Screen screen(fake.terminal);
    EXPECT_EQ(screen.row(2), "   b") << "the cursor still moves";
    EXPECT_EQ(screen.colorAt(3, 2), -1);
}

TEST(Cursor, MovesToColumnAndRowFromTheTopLeft) {
    FakeHost fake;
    Screen screen(sentFor(fake, [] { out() << at(45, 2) << "A" << at(0, 0) << "B" << at(79, 24) << "C"; }));
    EXPECT_EQ(screen.row(0), "B");
    EXPECT_EQ(screen.row(2), std::string(45, ' ') + "A");
    EXPECT_EQ(screen.row(24), std::string(79, ' ') + "C");
    EXPECT_EQ(coord2.X, 79);
    EXPECT_EQ(coord2.Y, 24);
}

TEST(Cursor, ARefusedMoveLeavesTheTextWhereTheCursorIs) {
    FakeHost fake;
    // at(-1, 5) is refused, so "c" follows "ab" on row 1; 65536 + 2 = 65538 cut to 16 bits is
    // column 2, so "d" lands at column 2 of row 0.
    Screen screen(sentFor(fake, [] { out() << at(3, 1) << "ab" << at(-1, 5) << "c" << at(65536 + 2, 0) << "d"; }));
    EXPECT_EQ(screen.row(1), "   abc");
    EXPECT_EQ(screen.row(0), "  d") << "coordinates are cut to 16 bits";
}

TEST(Cursor, TextMovesItAsAConsoleDoes) {
    FakeHost fake;
    // Tab stops fall every 8 columns: "|" at 0, a tab to 8 for "ab", two tabs to 16 and 24 for
    // "c"; the newline starts row 4 at column 0.
    Screen screen(sentFor(fake, [] { out() << at(0, 3) << "|\tab\t\tc\nd"; }));
    EXPECT_EQ(screen.row(3), "|       ab              c");
    EXPECT_EQ(screen.row(4), "d");
}

TEST(ClearScreen, BlanksEverythingAndGoesHome) {
    FakeHost fake;
    Screen screen(sentFor(fake, [] {
        out() << at(10, 10) << "old" << at(0, 0) << "older";
        clearScreen();
        out() << "new";
    }));
    EXPECT_EQ(screen.row(0), "new");
    EXPECT_EQ(screen.row(10), "");
    // "new" is written from home, leaving the cursor at column 3, row 0.
    EXPECT_EQ(screen.cursor(), std::make_pair(3, 0));
}

TEST(InitScreen, FillsTheScreenAndKeepsTheCursor) {
    FakeHost fake;
    Screen screen(sentFor(fake, [] {
        out() << at(5, 5) << "text";
        initScreen(fYELLOW, bBLACK);
        out() << "!";
    }));
    // The fill blanks "text" at columns 5 to 8 but the cursor stays at column 9, where "!" is
    // written in the new yellow.
    EXPECT_EQ(screen.row(5), "         !");
    EXPECT_EQ(screen.colorAt(9, 5), fYELLOW);
    EXPECT_EQ(chFillChar, ' ');
    EXPECT_EQ(foregroundColor, fYELLOW);
}

TEST(Output, IsATranscriptOfEachScreenWhenNeitherEndIsATerminal) {
    FakeHost fake;
    fake.inputTty = fake.outputTty = false;
    setHost(fake);
    // "v" at column 5 overwrites the 'w' of "two", giving "tvo"; the tab after it goes from column
    // 7 to 8.
    out() << inColor(fYELLOW) << "one" << at(4, 2) << "two\tthree   " << at(5, 2) << "v";
    flushOutput();
    EXPECT_EQ(fake.terminal, "") << "nothing is written while a screen is drawn";
    clearScreen();
    initScreen(fBRIGHT_WHITE, bBLUE);
    out() << inColor(fBRIGHT_RED) << "\n  four";
    finishOutput();
    // Colours are dropped, trailing blanks and blank rows below the last text are left out, and
    // the second screen starts with its blank row 0 before "  four".
    EXPECT_EQ(fake.terminal,
              "one\n"
              "\n"
              "    tvo three\n"
              "\n"
              "\n"
              "  four\n");
}

TEST(Output, WaitsInMemoryUntilFlushed) {
    FakeHost fake;
    setHost(fake);
    out() << inColor(fYELLOW) << at(1, 1) << "a lot of" << at(2, 2) << inColor(fBRIGHT_BLUE) << "pieces";
    EXPECT_EQ(fake.writeCalls, 0);
    flushOutput();
    // The second flush has nothing pending, so the many pieces still make a single write.
    flushOutput();
    EXPECT_EQ(fake.writeCalls, 1);
}

TEST(WrapWords, BreaksBetweenWordsAndCutsOnlyAWordLongerThanALine) {
    const struct {
        std::string_view text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"fits on one line", 80, {"fits on one line"}},
        {"fits on one line", 16, {"fits on one line"}},
        {"fits on one line", 15, {"fits on one", "line"}},
        {"one two three", 7, {"one two", "three"}},
        {"one two three", 6, {"one", "two", "three"}},
        {"a longestword b", 4, {"a", "long", "estw", "ord", "b"}},
        {"cut exactly", 3, {"cut", "exa", "ctl", "y"}},
        {"  spaces   between ", 20, {"spaces between"}},
        {"", 10, {}},
        {"ab", 0, {"a", "b"}},
    };
    // Width 16 fits the 16-character text whole, 15 breaks it; runs of blanks collapse and edge
    // blanks go; empty text gives no lines; width 0 still puts one character on each line.
    for (const auto& c : cases) EXPECT_EQ(wrapWords(c.text, c.width), c.lines) << c.text << " in " << c.width;
}

}  // namespace
}  // namespace fizz
