#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/colors.h"
#include "console/host.h"
#include "console/screen_model.h"

namespace fizz {

struct ConsoleCoord {
    std::int16_t X = 0;
    std::int16_t Y = 0;
};

#ifdef _WIN32
using ConsoleHandle = void*;
#else
using ConsoleHandle = int;
#endif

// The console state. The attribute in force is always foregroundColor | backgroundColor.
// Each thread has a console of its own, so that games played unseen can run side by side.
extern ConsoleHandle hOutput;
extern thread_local std::uint32_t cWritten;
extern thread_local std::int32_t fSuccess;
extern thread_local ConsoleCoord coord;
extern thread_local ConsoleCoord coord2;
extern thread_local std::uint16_t foregroundColor;
extern thread_local std::uint16_t backgroundColor;
extern thread_local char chFillChar;

void initScreen(std::uint16_t foreground, std::uint16_t background);
void setForegroundColor(std::uint16_t color);
void setBackgroundColor(std::uint16_t color);
void setColors(std::uint16_t foreground, std::uint16_t background);
// Column x, row y, from (0, 0) at the top-left of the screen.
void setCoord(std::int32_t x, std::int32_t y);

// Whether colours are drawn at all (not when the player has set NO_COLOR); on by default.
void useColors(bool enabled);

// Blanks the whole screen and leaves the cursor at (0, 0).
void clearScreen();

// Stream helpers, so that a row of a screen reads like the picture it draws:
//   out() << at(3, 18) << inColor(fYELLOW) << "How many bags of sugar would you like?";
struct CursorMove {
    std::int32_t x;
    std::int32_t y;
};
struct ColorChange {
    std::uint16_t color;
};
inline CursorMove at(std::int32_t x, std::int32_t y) { return {x, y}; }
inline ColorChange inColor(std::int32_t color) { return {static_cast<std::uint16_t>(color)}; }
// Text that asks what the next read answers; written as any text is. Plain lines write
// the question last, on its own line, whatever else changed.
struct Question {
    std::string_view text;
};
inline Question asking(std::string_view text) { return {text}; }

// The game's output. Every piece of game text goes here; it waits in memory, in order
// with the colour changes and cursor moves, and reaches the terminal in one write at
// flushOutput(), which is called whenever the game is about to block.
class Output {
public:
    explicit Output(std::ostream& text) : text_(text) {}
    template <typename Text>
    Output& operator<<(const Text& text) {
        if (!discarding_) text_ << text;
        return *this;
    }
    // For a host that shows nothing: text is dropped before it is formatted.
    void discard(bool discarding) { discarding_ = discarding; }
    Output& operator<<(CursorMove move);
    Output& operator<<(ColorChange change);
    Output& operator<<(Question question);

private:
    std::ostream& text_;
    bool discarding_ = false;
};
Output& out();
void flushOutput();

// What the terminal shows, as far as the game knows.
const ScreenModel& screen();
// Blanks the cells from `from` up to `to` (the end of an echoed line) and puts the
// cursor back at `from`.
void wipeTyped(ScreenModel::Position from, ScreenModel::Position to);
// Leaves the cursor at the start of a line below everything the game has drawn, or, while
// the warning that the terminal is too small is shown, below the warning.
void leaveOnFreshLine();
// The game is over: a transcript gets the last screen, plain lines what is new.
void finishOutput();
// Someone reads the output as it is written (not a transcript): a count keeps its pace.
bool watched();

// A game played again from its record, up to where the record ends: from a blank screen,
// the screen model alone follows the game; nothing is written, nothing waits, and the
// pause passes. showScreenAgain then paints the screen as the model has it, and the
// game goes on in the open; or forgetUnseen gives it up, and the model is again what the
// terminal shows.
void playUnseen();
void showScreenAgain();
void forgetUnseen();
// Whether anybody sees the screen as it is drawn: a count is shown step by step only then.
bool watched();

// Puts the terminal in this mode, and keeps it there through a stop and a resize.
void enterMode(TerminalMode mode);

// The blocking points. Each flushes the output, then waits; meanwhile a suspend (Ctrl-Z
// and fg) or a change of the terminal's size is taken care of, and the screen painted
// again as it was. awaitInput returns when input has arrived, or once the screen is
// whole again after keys were typed while the terminal was too small: those keys are
// kept in the console's unread input, and nothing more may be waiting to be read.
void awaitInput();
// The same for at most this many milliseconds; true when input has come.
bool awaitInputWithin(int milliseconds);
// True when the player asked, with Enter or Space, to see the end of the count now.
bool sleepUntilNextSecond();
// While the terminal is smaller than `smallest`, the size the game's screens need: a
// warning that says so, and a wait until it is large enough. The same size holds from
// then on, whenever the terminal changes. The end of input still ends the game
// (EndOfInput), and so does a terminating signal (Terminated).
void waitUntilLargeEnough(TerminalSize smallest);

// For as long as it lives, a question is asked on the lines at the cursor, below what the
// shell showed, before the game draws anything: through a change of size it is written
// again where it stands (the warning below it while the terminal is too small), after a
// stop at the cursor, and never over a cleared screen.
class AskingOnLine {
public:
    AskingOnLine();
    ~AskingOnLine();
    AskingOnLine(const AskingOnLine&) = delete;
    AskingOnLine& operator=(const AskingOnLine&) = delete;
};

// Text in lines of at most `width` characters, broken between words (at spaces); a word
// longer than a line is cut where the line ends.
std::vector<std::string> wrapWords(std::string_view text, int width);

}  // namespace fizz
