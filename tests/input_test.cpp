#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/input.h"
#include "rules/numbers.h"
#include "support/fake_host.h"
#include "support/screen.h"

namespace fizz {
namespace {

using testing::FakeHost;
using testing::Screen;

constexpr auto intMax = std::numeric_limits<std::int32_t>::max();
constexpr auto intMin = std::numeric_limits<std::int32_t>::min();

// What one read makes of the typed lines: a value, or the end of input.
template <typename Number>
std::optional<Number> readFrom(FakeHost& fake, Number (*read)(int)) {
    setHost(fake);
    try {
        return read(toRowEnd);
    } catch (const EndOfInput&) {
        return std::nullopt;
    }
}

struct IntegerCase {
    std::vector<std::string> typed;
    std::optional<std::int32_t> piped;     // nullopt: the game ends
    std::optional<std::int32_t> terminal;  // typed key by key at a terminal
};

TEST(ReadInteger, TakesAWholeLineHoldingOneNumberOrReadsAgainOrEnds) {
    const std::string nul(1, '\0');
    const std::string tooLong(100'000, '1');
    const IntegerCase cases[] = {
        {{"5\n"}, 5, 5},
        {{"  -12\n"}, -12, -12},
        {{"+5\n"}, 5, 5},
        {{" \t7 \t\n"}, 7, 7},
        {{"2147483647\n"}, intMax, intMax},
        {{"-2147483648\n"}, intMin, intMin},
        // Part of a line never answers: the whole line goes and the question is asked again.
        {{"3abc\n", "4\n"}, 4, 4},
        {{"3.5\n", "3\n"}, 3, 3},
        {{"1,000\n", "2\n"}, 2, 2},
        {{"1e1\n", "9\n"}, 9, 9},
        {{"12 13\n", "14\n"}, 14, 14},
        {{"0x10\n", "1\n"}, 1, 1},
        {{"abc\n", "7\n"}, 7, 7},
        {{"2147483648\n", "1\n"}, 1, 1},
        {{"-2147483649\n", "2\n"}, 2, 2},
        {{"99999999999999999999\n", "3\n"}, 3, 3},
        {{"\n", "\n", "   \n", "4\n"}, 4, 4},
        {{"-\n", "+ 5\n", "6\n"}, 6, 6},
        {{"1", "2\n"}, 12, 12},  // a number split between two reads
        {{"1\r\n"}, 1, 1},
        // A key that types nothing leaves no mark in a typed answer; in a file it is part of the line.
        {{nul + "5\n", "6\n"}, 6, 5},
        {{"\x1b[D5\x1bOP\n", "6\n"}, 6, 5},
        // Longer than a line can be, or than the row can show.
        {{tooLong + "\n", "8\n"}, 8, 8},
        // Ctrl-D ends the game on an empty answer only.
        {{"\x04"}, std::nullopt, std::nullopt},
        {{"5\x04\n"}, std::nullopt, 5},
        {{}, std::nullopt, std::nullopt},
        {{"abc\n"}, std::nullopt, std::nullopt},
        {{"   "}, std::nullopt, std::nullopt},
        // The last line of a file needs no end; on a terminal an answer needs Enter.
        {{"9"}, 9, std::nullopt},
    };
    for (const bool terminal : {false, true}) {
        for (const auto& c : cases) {
            FakeHost fake;
            fake.inputTty = fake.outputTty = terminal;
            fake.typed.assign(c.typed.begin(), c.typed.end());
            const std::string name = c.typed.empty() ? "(nothing)" : c.typed.front().substr(0, 30);
            EXPECT_EQ(readFrom(fake, readInteger), terminal ? c.terminal : c.piped)
                << name << (terminal ? " on a terminal" : " piped");
        }
    }
}

struct DecimalCase {
    std::string typed;
    std::optional<double> value;  // nullopt: not a number
    std::size_t length;
};

TEST(ScanDecimal, ReadsPlainDecimalsOnly) {
    const DecimalCase cases[] = {
        {"20.50", 20.5, 5},   {"10", 10, 2},      {"-3.5e2", -350, 6}, {"+.5", 0.5, 3},
        {"5.", 5, 2},         {"1e", 1, 1},       {"1e+", 1, 1},       {"2E3x", 2000, 3},
        {"0x10", 0, 1},       {"007", 7, 3},      {"1e400", {}, 0},    {"-1e400", {}, 0},
        {"nan", {}, 0},       {"inf", {}, 0},     {"-inf", {}, 0},     {".", {}, 0},
        {"-", {}, 0},         {"e5", {}, 0},      {"", {}, 0},
        // Out of range one way or the other, whichever standard library converts it.
        {"1e-400", {}, 0},    {"-1e-400", {}, 0}, {"0e999999", 0, 8},  {"1e-310", 1e-310, 6},
        {"1.7976931348623157e308", 1.7976931348623157e308, 22},       {"1.8e308", {}, 0},
    };
    for (const auto& c : cases) {
        const auto scanned = scanDecimal(c.typed);
        ASSERT_EQ(scanned.has_value(), c.value.has_value()) << '"' << c.typed << '"';
        if (!scanned) continue;
        EXPECT_DOUBLE_EQ(scanned->value, *c.value) << '"' << c.typed << '"';
        EXPECT_EQ(scanned->length, c.length) << '"' << c.typed << '"';
    }
}

TEST(ReadDecimal, ReadsAgainAfterWhatIsNotANumber) {
    FakeHost fake;
    fake.typed = {"nan\n", "inf\n", "1e400\n", "20.50\n"};
    EXPECT_EQ(readFrom(fake, readDecimal), 20.5);
    EXPECT_EQ(fake.reads, 4);
}

TEST(ReadInteger, AnswersTypedAheadAnswerTheNextQuestions) {
    for (const bool terminal : {false, true}) {
        FakeHost fake;
        fake.inputTty = fake.outputTty = terminal;
        fake.typed = {"1\n2\nx\n3\n"};
        setHost(fake);
        EXPECT_EQ(readInteger(), 1);
        EXPECT_EQ(readInteger(), 2);
        EXPECT_EQ(readInteger(), 3);
        EXPECT_EQ(fake.reads, 1) << "one paste, three answers";
        EXPECT_EQ(fake.typedAheadDropped, 0) << "nothing typed ahead is dropped at a question";
        EXPECT_EQ(fake.mode, TerminalMode::quiet);
    }
}

// What the player sees at a prompt after typing something that is not a number, and
// then 7: the rubbish is gone and the 7 stands where the rubbish began.
struct WipeCase {
    std::vector<std::string> typed;
    std::string prompt;  // written where the cursor stands, on the first row
    int column;          // or, from 0 up: the prompt's place in a box drawn on rows 3 and 4
    std::string promptRow;
    std::string nextRow;
};

TEST(ReadInteger, WipesWhatWasTypedAndReadsAgainAtTheSamePlace) {
    const std::string box = " |                                         |";
    const WipeCase cases[] = {
        {{"abc\n"}, "", 20, " |                  7                      |", "next row stays"},
        {{"\n", "  \n"}, "", 20, " |                  7                      |", "next row stays"},
        {{"12345678901234567890123\n"}, "", 20, " |                  7                      |", "next row stays"},
        {{"x\ty\x01\n"}, "", 20, " |                  7                      |", "next row stays"},
        {{"many\n"}, "How many days? ", -1, "How many days? 7", ""},
        // What does not fit on the row is not shown, so the row below stays as it was.
        {{"abcdefghijklmnopqrstuvwxyz\n"}, "", 70, box + std::string(26, ' ') + "7", "next row stays"},
    };
    for (const auto& c : cases) for (const bool terminal : {true, false}) {
        FakeHost fake;
        fake.inputTty = terminal;
        fake.typed.assign(c.typed.begin(), c.typed.end());
        fake.typed.push_back("7\n");
        setHost(fake);
        if (c.column >= 0) {
            out() << at(0, 3) << box << at(0, 4) << "next row stays" << at(c.column, 3);
        } else {
            out() << c.prompt;
        }
        EXPECT_EQ(readInteger(), 7);
        flushOutput();
        const Screen screen(fake.terminal);
        const int promptRow = c.column >= 0 ? 3 : 0;
        EXPECT_EQ(screen.row(promptRow), c.promptRow) << c.typed.front() << (terminal ? " typed" : " piped");
        EXPECT_EQ(screen.row(promptRow + 1), c.nextRow) << c.typed.front() << (terminal ? " typed" : " piped");
    }
}

TEST(ReadInteger, ShowsAnswersFromAFileAsIfTheyHadBeenTyped) {
    FakeHost fake;
    fake.inputTty = false;
    fake.typed = {"abc\n3\n5\x1b[31mx\n4\n"};
    setHost(fake);
    out() << at(5, 5) << "prompt ";
    EXPECT_EQ(readInteger(), 3);
    out() << "and ";
    EXPECT_EQ(readInteger(), 4);
    flushOutput();
    const Screen screen(fake.terminal);
    EXPECT_EQ(screen.row(5), "     prompt 3");
    EXPECT_EQ(screen.row(6), "and 4");
    EXPECT_NE(fake.terminal.find("5^[[31mx"), std::string::npos) << "control characters are shown as a terminal echoes them";
    EXPECT_EQ(fake.terminal.find("\x1b[31mx"), std::string::npos);
}

TEST(Pause, WaitsForAKeyOnATerminalOnly) {
    FakeHost terminal;
    terminal.typed = {"1\n2\n", "3\n"};
    setHost(terminal);
    EXPECT_EQ(readInteger(), 1);
    pause();
    EXPECT_EQ(terminal.keyWaits, 1);
    EXPECT_EQ(readInteger(), 3) << "what was typed before the pause is dropped";

    FakeHost piped;
    piped.inputTty = false;
    piped.typed = {"1\n2\n"};
    setHost(piped);
    EXPECT_EQ(readInteger(), 1);
    pause();
    flushOutput();
    EXPECT_EQ(piped.keyWaits, 0);
    EXPECT_TRUE(piped.terminal.ends_with("Press any key to continue . . . \n")) << piped.terminal;
    EXPECT_EQ(readInteger(), 2) << "a piped game plays on with the next number";

    FakeHost closed;
    closed.keysToPress = 0;
    setHost(closed);
    EXPECT_THROW(pause(), EndOfInput);
}

}  // namespace
}  // namespace fizz
