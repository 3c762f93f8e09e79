#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/input.h"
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
std::optional<Number> readFrom(FakeHost& fake, Number (*read)()) {
    setHost(fake);
    try {
        return read();
    } catch (const EndOfInput&) {
        return std::nullopt;
    }
}

struct IntegerCase {
    std::vector<std::string> typed;
    std::optional<std::int32_t> value;  // nullopt: the game ends
};

TEST(ReadInteger, TakesANumberOrReadsAgainOrEnds) {
    const std::string nul(1, '\0');
    const IntegerCase cases[] = {
        {{"5\n"}, 5},
        {{"  -12\n"}, -12},
        {{"+5\n"}, 5},
        {{"3abc\n"}, 3},
        {{"0x10\n"}, 0},
        {{"1 2 3\n"}, 1},
        {{"2147483647\n"}, intMax},
        {{"-2147483648\n"}, intMin},
        {{"abc\n", "7\n"}, 7},
        {{"2147483648\n", "1\n"}, 1},
        {{"-2147483649\n", "2\n"}, 2},
        {{"99999999999999999999\n", "3\n"}, 3},
        {{"-99999999999999999999\n", "4\n"}, 4},
        {{"\n", "\n", "   \n", "4\n"}, 4},
        {{"-\n", "+ 5\n", "6\n"}, 6},
        {{nul + "5\n", "6\n"}, 6},
        {{"1", "2\n"}, 12},  // a number split between two reads of a pipe
        {{std::string(100'000, 'x') + "\n", "8\n"}, 8},
        {{}, std::nullopt},
        {{"abc\n"}, std::nullopt},
        {{"   "}, std::nullopt},
        {{"9"}, 9},
    };
    for (const bool terminal : {false, true}) {
        for (const auto& c : cases) {
            FakeHost fake;
            fake.inputTty = fake.outputTty = terminal;
            fake.typed.assign(c.typed.begin(), c.typed.end());
            const std::string name = c.typed.empty() ? "(nothing)" : c.typed.front().substr(0, 30);
            EXPECT_EQ(readFrom(fake, readInteger), c.value) << name << (terminal ? " on a terminal" : " piped");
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

TEST(ReadInteger, LeavesTheRestOfTheLineForTheNextRead) {
    FakeHost fake;
    fake.inputTty = fake.outputTty = false;
    fake.typed = {"3abc 4\n", "5 6\n"};
    setHost(fake);
    EXPECT_EQ(readInteger(), 3);
    EXPECT_EQ(readInteger(), 5);  // "abc 4" is not a number: its line goes
    EXPECT_EQ(readInteger(), 6);
    EXPECT_THROW(readInteger(), EndOfInput);
    EXPECT_EQ(fake.reads, 3);
}

TEST(ReadInteger, DropsKeysPressedWhileBusyUnlessTheLastLineHoldsMore) {
    FakeHost fake;
    fake.typed = {"1 2\n", "3\n"};
    setHost(fake);
    EXPECT_EQ(readInteger(), 1);
    EXPECT_EQ(fake.typedAheadDropped, 1);
    EXPECT_EQ(readInteger(), 2);
    EXPECT_EQ(fake.typedAheadDropped, 1) << "the rest of the line answers the next question";
    EXPECT_EQ(readInteger(), 3);
    EXPECT_EQ(fake.typedAheadDropped, 2) << "once the line is used up, earlier keys are dropped";
    EXPECT_EQ(fake.mode, TerminalMode::quiet) << "typing is echoed only while a number is read";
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
        {{"abcdefghijklmnopqrstuvwxyz\n"}, "", 70, box + std::string(26, ' ') + "7", ""},
    };
    for (const auto& c : cases) {
        FakeHost fake;
        fake.typed.assign(c.typed.begin(), c.typed.end());
        fake.typed.push_back("7\n");
        setHost(fake);
        if (c.column >= 0) {
            out() << at(0, 3) << box << at(0, 4) << "next row stays" << at(c.column, 3);
        } else {
            out() << c.prompt;
        }
        EXPECT_EQ(readInteger(), 7);
        const Screen screen(fake.terminal);
        const int promptRow = c.column >= 0 ? 3 : 0;
        EXPECT_EQ(screen.row(promptRow), c.promptRow) << c.typed.front();
        EXPECT_EQ(screen.row(promptRow + 1), c.nextRow) << c.typed.front();
    }
}

TEST(ReadInteger, ShowsAnswersFromAFileAsIfTheyHadBeenTyped) {
    FakeHost fake;
    fake.inputTty = false;
    fake.typed = {"abc\n3 4\n5\x1b[31mx\n"};
    setHost(fake);
    out() << at(5, 5) << "prompt ";
    EXPECT_EQ(readInteger(), 3);
    EXPECT_EQ(readInteger(), 4) << "the rest of a line shown already is not shown again";
    out() << "and ";
    EXPECT_EQ(readInteger(), 5);
    flushOutput();
    const Screen screen(fake.terminal);
    EXPECT_EQ(screen.row(5), "     prompt 3 4");
    EXPECT_EQ(screen.row(6), "and 5^[[31mx") << "control characters are shown as a terminal echoes them";
    EXPECT_EQ(screen.colorAt(11, 6), -1);
}

TEST(Pause, WaitsForAKeyOnATerminalOnly) {
    FakeHost terminal;
    terminal.typed = {"1 2\n", "3\n"};
    setHost(terminal);
    EXPECT_EQ(readInteger(), 1);
    pause();
    EXPECT_EQ(terminal.keyWaits, 1);
    EXPECT_EQ(readInteger(), 3) << "what was typed before the pause is dropped";

    FakeHost piped;
    piped.inputTty = false;
    piped.typed = {"1 2\n"};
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
