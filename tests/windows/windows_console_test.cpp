// The Windows console backend against a console of our own standing in for the API.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/input.h"
#include "windows/console_api.h"
#include "game/game.h"
#include "support/fake_host.h"
#include "support/games.h"
#include "support/pictures.h"
#include "support/screen.h"

namespace fizz {
namespace {

using testing::FakeHost;

// A screen buffer of 80x25 cells with the console's processed output: a line feed goes to
// the start of the next line, a tab to the next multiple of 8.
struct FakeConsole {
    // Every fake API function uses these two bounds, so the buffer holds 80 times 25, or 2000,
    // cells.
    static constexpr int columns = 80;
    static constexpr int rows = 25;
    struct Cell {
        char character = ' ';
        // 7 is also the value that attribute starts with, so untouched cells and text written
        // before any colour change compare alike.
        WORD attribute = 7;
    };
    // Row-major: cell (column, row) sits at index row * 80 + column, which is also the order the
    // fills walk.
    std::vector<Cell> cells = std::vector<Cell>(columns * rows);
    COORD cursor{0, 0};
    WORD attribute = 7;
    // These record each call for the tests to compare. attributesSet holds every attribute set, in
    // order, and the two fill lists hold the counts asked for, not the cells written.
    std::vector<WORD> attributesSet;
    std::vector<DWORD> characterFills;
    std::vector<DWORD> attributeFills;
    int handlesFetched = 0;

    // No bounds check: callers must keep column below 80 and row below 25.
    Cell& at(int column, int row) { return cells[static_cast<std::size_t>(row * columns + column)]; }

    // Trailing spaces are dropped so expected rows need no padding, and a blank row reads as "".
    std::string row(int r) {
        std::string text;
        for (int c = 0; c < columns; ++c) text.push_back(at(c, r).character);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    // Only bytes the host writes come here. A carriage return goes back to column 0 without a new
    // line. A tab from column 13 goes to 16, and from column 75 it stops at 79 on the same row.
    // Printing into column 79 wraps to the start of the next row.
    void write(std::string_view bytes) {
        for (const char c : bytes) {
            if (c == '\r') {
                cursor.X = 0;
            } else if (c == '\n') {
                cursor.X = 0;
                ++cursor.Y;
            } else if (c == '\t') {
                cursor.X = static_cast<SHORT>(std::min((cursor.X / 8 + 1) * 8, columns - 1));
            } else {
                at(cursor.X, cursor.Y) = {c, attribute};
                if (++cursor.X == columns) {
                    cursor.X = 0;
                    ++cursor.Y;
                }
            }
        }
    }
};

// The fakes are free functions with the API's signatures, so they reach the fixture's buffer only
// through this pointer. SetUp sets it and TearDown clears it.
FakeConsole* console = nullptr;
// Every fake ignores its handle argument; this value is only what fakeGetStdHandle hands out.
HANDLE const fakeHandle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x5150));

HANDLE WINAPI fakeGetStdHandle(DWORD) {
    // Counted so a test can tell how often the backend asks for the handle.
    ++console->handlesFetched;
    return fakeHandle;
}
BOOL WINAPI fakeSetTextAttribute(HANDLE, WORD attribute) {
    // Later plain text takes this attribute in write, as console text does after a colour change.
    console->attribute = attribute;
    console->attributesSet.push_back(attribute);
    return TRUE;
}
BOOL WINAPI fakeSetCursorPosition(HANDLE, COORD place) {
    // A place outside the 80x25 buffer is refused and the cursor stays. setCoord then leaves its
    // screen model unmoved too.
    if (place.X < 0 || place.Y < 0 || place.X >= FakeConsole::columns || place.Y >= FakeConsole::rows) return FALSE;
    console->cursor = place;
    return TRUE;
}
template <typename Apply>
BOOL fill(DWORD count, COORD from, LPDWORD written, Apply apply) {
    DWORD done = 0;
    for (int i = from.Y * FakeConsole::columns + from.X; done < count && i < FakeConsole::columns * FakeConsole::rows;
         ++i, ++done) {
        apply(console->cells[static_cast<std::size_t>(i)]);
    }
    *written = done;
    return TRUE;
}
BOOL WINAPI fakeFillCharacter(HANDLE, CHAR character, DWORD count, COORD from, LPDWORD written) {
    // The count asked for is recorded before the fill is cut to the buffer.
    console->characterFills.push_back(count);
    return fill(count, from, written, [&](FakeConsole::Cell& cell) { cell.character = character; });
}
BOOL WINAPI fakeFillAttribute(HANDLE, WORD attribute, DWORD count, COORD from, LPDWORD written) {
    console->attributeFills.push_back(count);
    return fill(count, from, written, [&](FakeConsole::Cell& cell) { cell.attribute = attribute; });
}
BOOL WINAPI fakeGetScreenBufferInfo(HANDLE, PCONSOLE_SCREEN_BUFFER_INFO info) {
    *info = {};
    info->dwSize = {FakeConsole::columns, FakeConsole::rows};
    info->dwCursorPosition = console->cursor;
    info->wAttributes = console->attribute;
    info->srWindow = {0, 0, FakeConsole::columns - 1, FakeConsole::rows - 1};
    return TRUE;
}

// Each test runs with the console API table pointed at the fakes above, and the table is put back
// afterwards.
class WindowsConsole : public ::testing::Test {
protected:
    void SetUp() override {
        console = &fakeConsole;
        // The copy must be taken before the fields below are overwritten, or TearDown would
        // restore the fakes.
        saved = windowsConsoleApi();
        auto& api = windowsConsoleApi();
        api.getStdHandle = fakeGetStdHandle;
        api.setTextAttribute = fakeSetTextAttribute;
        api.setCursorPosition = fakeSetCursorPosition;
        api.fillCharacter = fakeFillCharacter;
        api.fillAttribute = fakeFillAttribute;
        api.getScreenBufferInfo = fakeGetScreenBufferInfo;
    }
    void TearDown() override {
        windowsConsoleApi() = saved;
        console = nullptr;
    }
    // Plays on the fake console: what reaches the terminal lands in its cells.
    void start() {
        // Text and API calls land on the same cells, which lets tests check colours against text.
        // Tests set up fake before calling start.
        fake.onTerminalBytes = [this](std::string_view bytes) { fakeConsole.write(bytes); };
        setHost(fake);
    }

    FakeConsole fakeConsole;
    FakeHost fake;
    WindowsConsoleApi saved;
};

TEST_F(WindowsConsole, AppliesTheAttributeAsTheOrOfBothColours) {
    start();
    setForegroundColor(static_cast<std::uint16_t>(fYELLOW));
    setForegroundColor(static_cast<std::uint16_t>(fBRIGHT_WHITE | bBLUE));
    setBackgroundColor(static_cast<std::uint16_t>(bRED));
    setColors(static_cast<std::uint16_t>(fGREEN), static_cast<std::uint16_t>(bBLACK));
    // Each value is foreground ORed with background: the third keeps the 31 and adds 64, and
    // setColors replaces both at once.
    EXPECT_EQ(fakeConsole.attributesSet, (std::vector<WORD>{14, 31, 31 | 64, 2}));
}

TEST_F(WindowsConsole, TextReachesTheConsoleBeforeEachChange) {
    start();
    // Each colour change and each move flushes pending text first, so "ab" takes yellow and "c"
    // bright red. The move to (-1,2) is refused, so "e" follows "d".
    out() << inColor(fYELLOW) << "ab" << inColor(fBRIGHT_RED) << "c" << at(10, 3) << "d" << at(-1, 2) << "e";
    flushOutput();
    EXPECT_EQ(fakeConsole.row(0), "abc");
    EXPECT_EQ(fakeConsole.at(0, 0).attribute, fYELLOW);
    EXPECT_EQ(fakeConsole.at(1, 0).attribute, fYELLOW);
    EXPECT_EQ(fakeConsole.at(2, 0).attribute, fBRIGHT_RED);
    EXPECT_EQ(fakeConsole.row(3), std::string(10, ' ') + "de") << "a refused move leaves the text where it was";
}

TEST_F(WindowsConsole, FetchesTheHandleAnewForEachCursorMove) {
    start();
    const int before = fakeConsole.handlesFetched;
    // setCoord asks getStdHandle on each move rather than using hOutput, so three moves make three
    // fetches.
    out() << at(1, 1) << at(2, 2) << at(3, 3);
    EXPECT_EQ(fakeConsole.handlesFetched - before, 3);
}

TEST_F(WindowsConsole, InitScreenFills4000CharactersAnd2000Attributes) {
    start();
    initScreen(static_cast<std::uint16_t>(fYELLOW), static_cast<std::uint16_t>(bBLUE));
    EXPECT_EQ(fakeConsole.characterFills, (std::vector<DWORD>{4000}));
    EXPECT_EQ(fakeConsole.attributeFills, (std::vector<DWORD>{2000}));
    // initScreen asks for 4000 characters but the buffer stops the fill at 2000. cWritten holds
    // 2000 from the attribute fill that runs last.
    EXPECT_EQ(cWritten, 2000u);
    EXPECT_EQ(fakeConsole.attributesSet, (std::vector<WORD>{14 | 16}));
    EXPECT_EQ(fakeConsole.at(0, 24).attribute, 14 | 16);
}

TEST_F(WindowsConsole, ClearBlanksTheWholeBufferAndGoesHome) {
    start();
    out() << at(5, 20) << inColor(fYELLOW) << "old";
    clearScreen();
    EXPECT_EQ(fakeConsole.row(20), "");
    // clearTerminal reads the size from getScreenBufferInfo and fills dwSize.X times dwSize.Y
    // cells, 80 * 25.
    EXPECT_EQ(fakeConsole.characterFills, (std::vector<DWORD>{80 * 25}));
    EXPECT_EQ(fakeConsole.cursor.X, 0);
    EXPECT_EQ(fakeConsole.cursor.Y, 0);
}

TEST_F(WindowsConsole, DrawsTheDayStatusScreenOfTheExamples) {
    fake = testing::scriptedGame({"5\n", "100\n", "1\n", "8\n", "4\n", "50\n", "1\n", "10\n", "2\n", "25\n"},
                                 {880, 0, 0, 0, 3, 2, 15, 135, 0});
    // Stop the game at day 2's first question by ending the input there.
    fake.typed.resize(testing::daySugarRead);
    start();
    playGame();
    std::vector<std::string> shown;
    for (int r = 0; r < 22; ++r) shown.push_back(fakeConsole.row(r));
    EXPECT_EQ(shown, testing::trimmed(testing::dayStatusExample()));
    EXPECT_EQ(fakeConsole.at(19, 1).attribute, fBRIGHT_PURPLE);
    EXPECT_EQ(fakeConsole.at(45, 2).attribute, fYELLOW);
    EXPECT_EQ(fakeConsole.at(26, 13).attribute, fBRIGHT_TEAL);
    EXPECT_EQ(fakeConsole.at(0, 10).attribute, fBRIGHT_BLUE);
}

TEST_F(WindowsConsole, WipesWhatWasTypedAtTheConsolesCursor) {
    fake.typed = {"abc\n", "7\n"};
    start();
    out() << at(0, 20) << " |                                         |" << at(20, 20);
    // "abc" is no number, so it is wiped at the console's cursor and asked again. The 7 lands at
    // column 20 and the box's side stays in place.
    EXPECT_EQ(readInteger(), 7);
    flushOutput();
    EXPECT_EQ(fakeConsole.row(20), " |                  7                      |");
}

TEST_F(WindowsConsole, MakesNoConsoleCallsWhenOutputIsNotAConsole) {
    // With neither side a terminal, drawing() is false: colour and moves make no API calls, and
    // the move to (3,3) turns into line feeds and spaces.
    fake.inputTty = fake.outputTty = false;
    start();
    out() << inColor(fYELLOW) << at(3, 3) << "plain";
    clearScreen();
    flushOutput();
    EXPECT_TRUE(fakeConsole.attributesSet.empty());
    EXPECT_TRUE(fakeConsole.characterFills.empty());
    EXPECT_EQ(fake.terminal, "\n\n\n   plain\n") << "the screen as a transcript";
}

}  // namespace
}  // namespace fizz
