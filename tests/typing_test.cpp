// Keys as the player types them: decoded whole, edited on the screen by the game, typed
// ahead of the question they answer, and Enter or Space in the count.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/input.h"
#include "console/keys.h"
#include "support/fake_host.h"
#include "support/games.h"
#include "support/screen.h"

namespace fizz {
namespace {

using testing::FakeHost;
using testing::Screen;
using Kind = Key::Kind;

struct KeyCase {
    std::string bytes;
    bool complete;                 // nothing more will come soon
    std::optional<Kind> kind;      // nullopt: wait for the rest of the key
    std::size_t length = 0;
    std::string text = {};
};

TEST(DecodeKey, TakesEveryKeyWhole) {
    const KeyCase cases[] = {
        {"5", false, Kind::character, 1, "5"},
        {"\xc3\xa9x", false, Kind::character, 2, "\xc3\xa9"},
        {"\xe4\xb8\xad", false, Kind::character, 3, "\xe4\xb8\xad"},
        {"\xe4\xb8", false, std::nullopt},        // the rest of the character is on its way
        {"\xe4\xb8", true, Kind::other, 2},       // and never came
        {"\xe4" "5", false, Kind::other, 1},      // cut short: the 5 is a key of its own
        {"\xff", false, Kind::other, 1},
        {"\xed\xa0\x80", false, Kind::other, 3},  // a surrogate is no character
        {"\r", false, Kind::enter, 1},
        {"\n", false, Kind::enter, 1},
        {"\x7f", false, Kind::erase, 1},
        {"\b", false, Kind::erase, 1},
        {"\x15", false, Kind::eraseAnswer, 1},
        {"\x17", false, Kind::eraseWord, 1},
        {"\x04", false, Kind::endOfInput, 1},
        {"\x0c", false, Kind::repaint, 1},
        {"\t", false, Kind::other, 1},
        {std::string(1, '\0'), false, Kind::other, 1},
        // xterm, tmux and screen: cursor keys, with modifiers, editing keys, function keys.
        {"\x1b[A5", false, Kind::other, 3},
        {"\x1b[1;5C", false, Kind::other, 6},
        {"\x1b[3~", false, Kind::other, 4},
        {"\x1b[15~", false, Kind::other, 5},
        {"\x1bOP", false, Kind::other, 3},
        {"\x1bOA", false, Kind::other, 3},
        // With a modifier between: Shift-F1 and Ctrl-Up as some terminals send them in SS3,
        // and what the keyboard protocols of newer terminals send for Ctrl-a.
        {"\x1bO2P5", false, Kind::other, 4},
        {"\x1bO5A", false, Kind::other, 4},
        {"\x1bO1;2Q", false, Kind::other, 6},
        {"\x1b[1;2P", false, Kind::other, 6},
        {"\x1b[27;5;97~", false, Kind::other, 10},
        {"\x1b[97;5u", false, Kind::other, 7},
        // rxvt's shifted and controlled keys, and the Linux console's function keys.
        {"\x1b[2$", false, Kind::other, 4},
        {"\x1b[11^", false, Kind::other, 5},
        {"\x1b[a", false, Kind::other, 3},
        {"\x1b[[A", false, Kind::other, 4},
        // Cut short: wait for the rest, unless it is not coming.
        {"\x1b", false, std::nullopt},
        {"\x1b[1;", false, std::nullopt},
        {"\x1bO", false, std::nullopt},
        {"\x1bO2", false, std::nullopt},
        {"\x1bO2", true, Kind::other, 3},
        {"\x1b[[", false, std::nullopt},
        {"\x1b", true, Kind::other, 1},
        {"\x1b[1;", true, Kind::other, 4},
        // A lone Esc swallows nothing after it; a broken sequence leaves Enter alone.
        {"\x1b" "5", false, Kind::other, 1},
        {"\x1b\x1b[A", false, Kind::other, 1},
        {"\x1b[1\n", false, Kind::other, 3},
        {"\x1bO2\n", false, Kind::other, 3},
        {"\x1bO" + std::string(40, '1') + "P", false, Kind::other, 31},
        {"\x1b[" + std::string(40, '1') + "~", false, Kind::other, 31},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeKey(c.bytes, EditingKeys{}, c.complete);
        ASSERT_EQ(decoded.has_value(), c.kind.has_value()) << ::testing::PrintToString(c.bytes);
        if (!decoded) continue;
        EXPECT_EQ(decoded->key.kind, *c.kind) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(decoded->length, c.length) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(decoded->key.text, c.text) << ::testing::PrintToString(c.bytes);
    }
}

TEST(DecodeKey, TakesTheTerminalsOwnEditingCharacters) {
    const EditingKeys own{'#', '@', '\x12', '\x1a'};
    EXPECT_EQ(decodeKey("#", own, true)->key.kind, Kind::erase);
    EXPECT_EQ(decodeKey("@", own, true)->key.kind, Kind::eraseAnswer);
    EXPECT_EQ(decodeKey("\x12", own, true)->key.kind, Kind::eraseWord);
    EXPECT_EQ(decodeKey("\x1a", own, true)->key.kind, Kind::endOfInput);
    EXPECT_EQ(decodeKey("\x7f", own, true)->key.kind, Kind::erase) << "the common forms still serve";
    const EditingKeys disabled{'\0', '\0', '\0', '\0'};
    EXPECT_EQ(decodeKey(std::string(1, '\0'), disabled, true)->key.kind, Kind::other);
}

// A question in a box, as the day screens ask them; the answer starts at column 20.
constexpr int answerRow = 3;
void askInABox() {
    out() << at(0, answerRow) << " |                                         |" << at(0, answerRow + 1) << "below"
          << at(20, answerRow);
}

struct EditCase {
    std::vector<std::string> typed;  // each entry one read: the typist pauses between them
    std::int32_t answer;
    std::string row;                 // the answer's row once it is taken
};

TEST(EditAnswer, EditsOnTheScreenAndKeepsTheModelExact) {
    const std::string box = " |                  ";
    const EditCase cases[] = {
        {{"12\x7f" "3\n"}, 13, box + "13                     |"},
        {{"12\b3\n"}, 13, box + "13                     |"},
        {{"123\x15" "7\n"}, 7, box + "7                      |"},
        {{"99 34\x17\n"}, 99, box + "99                     |"},
        {{"1 2 \x17\x17" "3\n"}, 3, box + "3                      |"},
        {{"5\x1b[D\x1b[A\x1bOP\x1b[[B\x1b[2$6\n"}, 56, box + "56                     |"},
        {{"5\x1bO2P\x1b[1;5A\x1bO5D", "\x1bO2", "6\n"}, 56, box + "56                     |"},
        {{"\x1b", "5\n"}, 5, box + "5                      |"},
        {{"\xe4\xb8\xad\x7f" "5\n"}, 5, box + "5                      |"},
        {{"\xe4\xb8\xad\xe4\xb8\xad\x7f\x7f" "5\n"}, 5, box + "5                      |"},
        {{"e\xcc\x81\x7f" "5\n"}, 5, box + "5                      |"},
        {{"\xcc\x81" "5\n"}, 5, box + "5                      |"},
        {{"x\n", "8\n"}, 8, box + "8                      |"},
        {{"1\x0c" "2\n"}, 12, box + "12                     |"},
    };
    for (const auto& c : cases) {
        FakeHost fake;
        fake.typed.assign(c.typed.begin(), c.typed.end());
        setHost(fake);
        askInABox();
        EXPECT_EQ(readInteger(), c.answer) << ::testing::PrintToString(c.typed.front());
        flushOutput();
        const std::string what = ::testing::PrintToString(c.typed.front());
        EXPECT_EQ(screen().rowText(answerRow), c.row) << what;
        const bool ascii = std::none_of(c.typed.front().begin(), c.typed.front().end(), [](char k) { return k & 0x80; });
        if (!ascii && !testing::emulatorReadsUtf8()) continue;
        // The terminal shows what the game's model says it shows.
        const Screen terminal(fake.terminal);
        EXPECT_EQ(terminal.row(answerRow + 1), "below") << what;
        for (int row = 0; row < 6; ++row) EXPECT_EQ(terminal.row(row), screen().rowText(row)) << "row " << row << " after " << what;
    }
}

TEST(EditAnswer, EndsTheGameOnCtrlDWhenNothingIsTyped) {
    FakeHost fake;
    fake.typed = {"\x04", "5\n"};
    setHost(fake);
    askInABox();
    EXPECT_THROW(readInteger(), EndOfInput);
}

struct RoomCase {
    int column;     // where the answer begins on row 20
    int endColumn;  // what it must stay left of
    std::vector<std::string> typed;
    std::int32_t answer;
    std::string row;  // row 20 once the answer is taken
    long bells;
};

// An answer never covers the drawing around it nor wraps onto the next row; a run of
// keys refused, however it arrives, rings the bell once, and a key taken starts a new run.
TEST(EditAnswer, StaysInsideItsRoomAndRingsOncePerRunOfRefusedKeys) {
    const std::string box = " |                                         |";
    const std::string boxStart = box.substr(0, 20);
    const std::string rowEnd = box + std::string(75 - box.size(), ' ');
    const RoomCase cases[] = {
        {75, toRowEnd, {"123456789\xe4\xb8\xad\n"}, 12345, rowEnd + "12345", 1},
        {75, toRowEnd, {"1234567", "89\n"}, 12345, rowEnd + "12345", 1},
        {75, toRowEnd, {"1234567\x7f" "89\n"}, 12348, rowEnd + "12348", 2},
        {75, toRowEnd, {"1234567\x1b[A8\n"}, 12345, rowEnd + "12345", 1},
        // In the box, whose side is at column 43: 23 digits are too many for a number,
        // so the answer is wiped and asked again, and the side is still there.
        {20, 43, {std::string(30, '9') + "\n", "7\n"}, 7, boxStart + "7                      |", 1},
        {20, 43, {std::string(22, ' ') + "\xe4\xb8\xad" "1\n"}, 1, boxStart + std::string(22, ' ') + "1|", 1},
        {20, 43, {std::string(21, ' ') + "\xe4\xb8\xad\n", "2\n"}, 2, boxStart + "2                      |", 0},
    };
    for (const auto& c : cases) {
        FakeHost fake;
        fake.typed.assign(c.typed.begin(), c.typed.end());
        setHost(fake);
        out() << at(0, 19) << box << at(0, 21) << "below" << at(0, 20) << box << at(c.column, 20);
        const std::string what = ::testing::PrintToString(c.typed);
        EXPECT_EQ(readInteger(c.endColumn), c.answer) << what;
        flushOutput();
        EXPECT_EQ(screen().rowText(20), c.row) << what;
        EXPECT_EQ(std::count(fake.terminal.begin(), fake.terminal.end(), '\a'), c.bells) << what;
        if (!testing::emulatorReadsUtf8()) continue;
        const Screen terminal(fake.terminal);
        for (int row = 19; row <= 21; ++row) EXPECT_EQ(terminal.row(row), screen().rowText(row)) << "row " << row << " after " << what;
    }
}

TEST(EditAnswer, RefusesAWideCharacterThatWouldNotFit) {
    FakeHost fake;
    fake.typed = {"1234\xe4\xb8\xad\x7f\x7f\x7f\x7f" "5\n"};
    setHost(fake);
    out() << at(75, 2);
    EXPECT_EQ(readInteger(), 5);
    flushOutput();
    EXPECT_EQ(Screen(fake.terminal).row(2), std::string(75, ' ') + "5");
}

// Every screen of a game played with these answers, as the player sees them at each
// blocking point.
std::vector<std::string> screensOf(FakeHost fake) {
    std::vector<std::string> screens;
    Screen terminal;
    std::size_t fed = 0;
    fake.atEveryWait = [&] {
        terminal.feed(std::string_view(fake.terminal).substr(fed));
        fed = fake.terminal.size();
    };
    play(fake);
    terminal.feed(std::string_view(fake.terminal).substr(fed));
    std::string all;
    for (const auto& row : terminal.rows(0, 25)) all += row + '\n';
    screens.push_back(all);
    const auto cursor = terminal.cursor();
    screens.push_back(std::to_string(cursor.first) + "," + std::to_string(cursor.second));
    return screens;
}

TEST(TypedAhead, PastedAnswersPlayAsIfTypedOneByOne) {
    // Day 1 of a one-day game: 2 bags refused (too dear), 1 bag, 8 lemons, 4 litres, 50 cents.
    const std::vector<int> chance{880, 0, 0, 0, 3};
    const std::vector<std::string> oneByOne{"1\n", "100\n", "2\n", "1\n", "8\n", "4\n", "50\n"};
    const std::vector<std::vector<std::string>> pastes{
        {"1\n100\n", "2\n", "1\n", "8\n", "4\n", "50\n"},
        {"1\n", "100\n", "2\n1\n8\n4\n50\n"},
        {"1\n100\n2\n1\n8\n4\n50\n"},
        {"1\n100\n2\n", "1\n8\n4\n50\n"},
    };
    const auto expected = screensOf(testing::scriptedGame(oneByOne, chance));
    ASSERT_NE(expected.front().find("Your goal was $100"), std::string::npos) << expected.front();
    for (const auto& paste : pastes) {
        EXPECT_EQ(screensOf(testing::scriptedGame(paste, chance)), expected) << paste.front();
    }
}

TEST(TypedAhead, ShowsKeysTypedBeforeTheQuestionTheMomentItIsDrawn) {
    FakeHost fake = testing::scriptedGame({"1\n0\n1"}, {880, 0, 0, 0});
    play(fake);
    // The end of input came with the 1 typed at the sugar question: the last write before
    // the game ended holds the question and the 1, drawn in one go.
    const Screen terminal(std::string_view(fake.terminal).substr(0, fake.beforeRead.back()));
    EXPECT_EQ(terminal.row(18), " | How many bags of sugar would you like?  |");
    EXPECT_EQ(terminal.row(20), " |                  1                      |");
    EXPECT_EQ(fake.reads, 2) << "one paste, then the end of input";
}

struct TooSmallCase {
    std::vector<std::string> typed;  // each entry one read, all while the warning shows
    std::int32_t answer;
    std::string row;
};

// Keys typed while the terminal is too small answer the question, in order, the moment
// it is large enough again: the screen is painted with them, and no other key is needed.
TEST(TypedAhead, KeysTypedWhileTheTerminalIsTooSmallAnswerOnceItFits) {
    const TooSmallCase cases[] = {
        {{"1\n"}, 1, " |                  1                      |"},
        {{"4", "2", "\x7f" "3\n"}, 43, " |                  43                     |"},
    };
    for (const auto& c : cases) {
        FakeHost fake;
        fake.typed.assign(c.typed.begin(), c.typed.end());
        const int largeAgain = static_cast<int>(c.typed.size()) + 2;
        // Another wait after that would end the game: the answer must not need one.
        fake.happenings = {{1, Wakeup::resize, TerminalSize{70, 20}},
                           {largeAgain, Wakeup::resize, TerminalSize{80, 25}},
                           {largeAgain + 1, Wakeup::terminate}};
        setHost(fake);
        waitUntilLargeEnough({80, 23});
        askInABox();
        const std::string what = ::testing::PrintToString(c.typed);
        EXPECT_EQ(readInteger(), c.answer) << what;
        flushOutput();
        EXPECT_EQ(fake.waits, largeAgain) << what;
        const Screen terminal(fake.terminal);
        EXPECT_EQ(terminal.row(answerRow), c.row) << what;
        EXPECT_EQ(terminal.row(answerRow + 1), "below") << what;
    }
}

struct CountCase {
    std::vector<std::string> typedDuringCount;
    bool hurried;
};

TEST(Count, EnterOrSpaceShowsTheLastFigureAtOnce) {
    // 1 bag, 8 lemons and 4 litres at 50 cents: 7 glasses, a count of 8 steps.
    const CountCase cases[] = {
        {{"\n"}, true}, {{" "}, true}, {{"\r"}, true}, {{"x", "\x1b[A"}, false}, {{"x\n"}, true}, {{}, false},
    };
    for (const auto& c : cases) {
        FakeHost fake = testing::scriptedGame({"1\n", "100\n", "1\n", "8\n", "4\n", "50\n"}, {880, 0, 0, 0, 3});
        fake.typedDuringCount.assign(c.typedDuringCount.begin(), c.typedDuringCount.end());
        play(fake);
        const std::string what = ::testing::PrintToString(c.typedDuringCount);
        EXPECT_EQ(fake.sleeps, c.hurried ? 0 : 8) << what;
        EXPECT_TRUE(fake.typedDuringCount.empty()) << what;
        ASSERT_EQ(fake.atKeyWait.size(), 2u) << what << " passed the pause";
        const Screen stand(std::string_view(fake.terminal).substr(0, fake.atKeyWait[0]));
        EXPECT_EQ(stand.row(12), "Sales for the day are:         7") << what;
        EXPECT_EQ(stand.row(14), "Your total income for the day: $3.5") << what;
    }
}

}  // namespace
}  // namespace fizz
