#pragma once

// The console's state, one object that owns it all, and what the two backends (terminal
// sequences, the Windows console API) implement for the shared console code.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/host.h"
#include "console/screen_model.h"

namespace fizz::detail {

constexpr int unknownAttribute = -1;

struct ConsoleState {
    Host* host = nullptr;
    // Text and control sequences waiting for the next blocking point, in order.
    std::string unsentOutput;
    // Typed, and not yet taken: keys typed ahead wait here for the question they answer.
    std::string unreadInput;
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
    // A game played again from its record: the model alone follows it (playUnseen),
    // and what the terminal really shows waits here.
    bool unseen = false;
    ScreenModel shownScreen;
    bool shownAnchored = false;
};

ConsoleState& console();

// How the screen model reaches the player; chosen here and nowhere else.
enum class Presentation {
    terminal,    // output is a terminal: colours, moves and clears are drawn
    transcript,  // otherwise each screen, as a terminal would have shown it, when it is cleared
    unseen,      // a game played again from its record: nothing is written, nothing waits
};
Presentation presentation();
bool drawing();
bool transcribing();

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
// A line of warning alone on the screen, or, before the game has drawn anything, below
// what is there.
std::string warningFrame(std::string_view warning, bool clearFirst);
// The terminal as the game leaves it at exit, for a while: the cursor on a fresh line
// below the screen, the terminal's own colours, the cursor shown. The model is unchanged.
std::string leaveFrame();

}  // namespace fizz::detail
