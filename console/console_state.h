#pragma once

// The console's state, one object that owns it all, and what the two backends (terminal
// sequences, the Windows console API) implement for the shared console code.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "console/screen_model.h"

namespace fizz::detail {

constexpr int unknownAttribute = -1;

struct ConsoleState {
    Host* host = nullptr;
    // Text and control sequences waiting for the next blocking point, in order.
    std::string unsentOutput;
    // Typed, and not yet taken by a read; its first `unreadInputShown` bytes are on the
    // screen already (input that is not a terminal is shown by the game, a line at a time).
    std::string unreadInput;
    std::size_t unreadInputShown = 0;
    bool inputEnded = false;
    // What the terminal shows. Until the game first clears the screen only the column of
    // the cursor is known, not its row: the screen is not yet anchored.
    ScreenModel screen;
    bool anchored = false;
    // The colours the terminal has now (terminal sequences only).
    int appliedAttribute = unknownAttribute;
    bool colorsWanted = true;
    TerminalMode mode = TerminalMode::quiet;
    // Screens written so far to output that is not a terminal.
    int screensTranscribed = 0;
    // The smallest terminal the game's screens fit, as the game gave it.
    TerminalSize smallestTerminal;
    // While the warning that the terminal is too small is shown: the rows it takes, right
    // above the cursor.
    int warningRows = 0;
};

ConsoleState& console();

// Output is a terminal: colours, moves and clears are drawn. Otherwise the game writes a
// transcript: each screen as the terminal would have shown it when it is cleared.
bool drawing();

// The model's part of initScreen: every cell blank in foregroundColor | backgroundColor,
// the cursor where it was.
void blankScreenKeepingCursor();

// Appends bytes that colour or move rather than print.
void appendControl(std::string_view sequence);

// What each backend provides, when drawing.
// Gives the terminal the attribute foregroundColor | backgroundColor.
void applyAttribute();
// Blanks the screen in the colours in force and puts the cursor at the top-left.
void clearTerminal();
// Moves the cursor back to a place on the screen model, which before the first clear is
// known only relative to where the cursor is now.
void returnTo(ScreenModel::Position place);
// The whole screen painted again from the model, cursor and colour in force included.
std::string repaintFrame();
// The lines of a warning written at the cursor, in the terminal's own colours, each on a
// row of its own; the cursor ends at the start of the row below the last.
std::string warningFrame(const std::vector<std::string>& lines);
// Wipes the warning just written, the `rows` rows right above the cursor, and puts the
// cursor where it began.
std::string wipeWarningFrame(int rows);
// The whole screen blank in the terminal's own colours, the cursor at the top-left: for
// a warning alone on the screen, or where one was written is not known any more.
std::string clearForWarningFrame();
// The terminal as the game leaves it at exit, for a while: the cursor on a fresh line
// below the screen, the terminal's own colours, the cursor shown. The model is unchanged.
std::string leaveFrame();

}  // namespace fizz::detail
