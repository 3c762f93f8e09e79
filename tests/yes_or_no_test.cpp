/*
 * Tests askYesOrNo through Offer, which feeds every byte the game writes into a Screen that
 * already holds one line from the shell, with scripted resizes, stops, terminations and key
 * presses. Offer asks the question with smallestTerminal and flushes, so each case can compare the
 * settled screen and the reply. The first test checks the rows after resizes and a stop, and
 * whether the shell's line was cleared. The second checks the replies to keys, Ctrl-D and a
 * terminating signal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/input.h"
#include "game/screens.h"
#include "program/yes_or_no.h"
#include "support/fake_host.h"
#include "support/screen.h"

namespace fizz {
namespace {

using namespace fizz::testing;

constexpr std::string_view question = "An unfinished game is waiting: day 4 of 10, $23.15 in cash. Continue it?";
const std::string shellLine = "left by the shell";

// The offer asked below a line the shell wrote, on a terminal that does not wrap lines
// anew when it changes size.
struct Offer {
    FakeHost fake;
    Screen terminal;
    // Stays inputEnded only if askYesOrNo returns it; the constructor overwrites it with the real
    // reply.
    Reply reply = Reply::inputEnded;

    // The shell line is fed before setHost, so it is on row 0 before the game writes anything. The
    // lambda captures this, so the bytes reach this object's own Screen.
    explicit Offer(std::deque<FakeHost::Happening> happenings, std::deque<char> keys = {}, int presses = 0) {
        terminal.feed(shellLine + "\n");
        fake.happenings = std::move(happenings);
        fake.keysPressed = std::move(keys);
        fake.keysToPress = presses;
        fake.onTerminalBytes = [this](std::string_view bytes) { terminal.feed(bytes); };
        setHost(fake);
        reply = askYesOrNo(question, smallestTerminal);
        flushOutput();
    }
};

// Each case lists rows 0 to 3 after the offer is settled. The question stays one unbroken row, and
// a stop asks it again on the next row.
TEST(Offer, StaysWholeOnItsLineThroughResizesAndIsAskedAgainAfterAStop) {
    const std::string asked(question);
    const struct {
        std::string name;
        std::deque<FakeHost::Happening> happenings;
        std::vector<std::string> rows;
    } cases[] = {
        {"larger, then too small, then large enough",
         {{1, Wakeup::resize, TerminalSize{100, 30}},
          {2, Wakeup::resize, TerminalSize{60, 20}},
          {3, Wakeup::resize, TerminalSize{80, 25}}},
         {shellLine, asked, "", ""}},
        {"made too narrow for a line of the warning while it shows",
         {{1, Wakeup::resize, TerminalSize{60, 20}},
          {2, Wakeup::resize, TerminalSize{20, 20}},
          {3, Wakeup::resize, TerminalSize{80, 25}}},
         {asked, "", "", ""}},
        {"stopped and continued", {{1, Wakeup::suspend}}, {shellLine, asked, asked, ""}},
        {"stopped while too small", {{1, Wakeup::resize, TerminalSize{60, 20}}, {2, Wakeup::suspend, TerminalSize{80, 25}}},
         {shellLine, asked, asked, ""}},
    };
    // A fresh Offer per case, so no happening or screen carries over between cases.
    for (const auto& c : cases) {
        const Offer offer(c.happenings);
        EXPECT_EQ(offer.terminal.rows(0, 4), c.rows) << c.name;
        EXPECT_EQ(offer.reply, Reply::inputEnded) << c.name;
        // What the shell showed is cleared only where the warning's rows are not known.
        const bool cleared = offer.fake.terminal.find("\x1b[2J") != std::string::npos;
        // Only the case made too narrow loses the shell line, so the clear sequence appears
        // exactly when row 0 no longer holds shellLine.
        EXPECT_EQ(cleared, c.rows[0] != shellLine) << c.name;
    }
}

TEST(Offer, TakesYOrNAndEndsAtCtrlDOrATerminatingSignalOnAFreshLine) {
    // 'x' is passed over and 'n' answers, and Enter alone counts as yes; presses is how many of
    // the queued keys are pressed.
    EXPECT_EQ(Offer({}, {'x', 'n'}, 2).reply, Reply::no);
    EXPECT_EQ(Offer({}, {'\r'}, 1).reply, Reply::yes);
    const Offer endedByCtrlD({}, {'\x04', 'y'}, 2);
    EXPECT_EQ(endedByCtrlD.reply, Reply::inputEnded);
    // The shell line is on row 0 and the question on row 1, so the cursor ends at column 0 of row
    // 2.
    EXPECT_EQ(endedByCtrlD.terminal.cursor(), std::make_pair(0, 2)) << "below the question";

    // A terminate at the first wait makes askYesOrNo throw Terminated instead of returning a
    // reply. The transcript must still end with the question, its space and a line feed.
    FakeHost fake;
    fake.happenings = {{1, Wakeup::terminate}};
    setHost(fake);
    EXPECT_THROW(askYesOrNo(question, smallestTerminal), Terminated);
    EXPECT_TRUE(fake.terminal.ends_with(std::string(question) + " \n")) << "what follows starts a line of its own";
}

}  // namespace
}  // namespace fizz
