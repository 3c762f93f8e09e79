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

// How what the game draws reaches the player; chosen once, when the host is set.
enum class Presentation {
    drawing,     // a terminal: colours, cursor moves and clears, as the screens are drawn
    transcript,  // neither end a terminal: each screen as text when it is cleared
    lines,       // plain lines, at each wait what is new on the screen, the question last
    unseen,      // a game played again from its record: the model alone follows it
};

// What plain lines have written so far, and what is new since.
struct LinesState {
    // The screen model's count of characters put when news was last taken: cells written
    // after it are news.
    std::uint64_t newsFrom = 0;
    // Cells that hold the question the next wait asks (a range of that count), and its text.
    struct QuestionPiece {
        std::uint64_t firstCharacter;
        std::uint64_t lastCharacter;
    };
    std::vector<QuestionPiece> questionCells;
    std::string question;
    // The question written last, to ask again after an answer was thrown away.
    std::string lastQuestion;
    bool askAgain = false;
    bool clearedSinceNews = false;
    bool wroteAnything = false;
    // The last line written has no line end yet (a question waiting for its answer).
    bool lineOpen = false;
    // The answer appears after its question, on the same line: echoed where the output
    // goes, or shown by the game. Not so when the player types at a terminal while the
    // output goes to a pipe or a file: there each question ends its line.
    bool answerFollowsQuestion = true;
};

struct ConsoleState {
    Host* host = nullptr;
    // Text and control sequences waiting for the next blocking point, in order.
    std::string unsentOutput;
    // Typed, and not yet taken: keys typed ahead wait here for the question they answer.
    std::string unreadInput;
    bool inputEnded = false;
    // What the terminal shows. Until the game first clears the screen only the column of
    // the cursor is known, not its row: the screen is not yet anchored. Sized by setHost.
    ScreenModel screen{1, 1};
    bool anchored = false;
    // The colours the terminal has now (terminal sequences only).
    int appliedAttribute = unknownAttribute;
    bool colorsWanted = true;
    TerminalMode mode = TerminalMode::quiet;
    Presentation presentation = Presentation::drawing;
    // The host shows nothing: no screen is kept, and the game stays unseen.
    bool showsNothing = false;
    // Screens written so far to output that is not a terminal.
    int screensTranscribed = 0;
    LinesState lines;
    // A game played again from its record (playUnseen): how it will be shown once it has
    // caught up, and meanwhile what the terminal really shows.
    Presentation shownPresentation = Presentation::drawing;
    ScreenModel shownScreen{1, 1};
    bool shownAnchored = false;
    // The smallest terminal the game's screens fit, as the game gave it.
    TerminalSize smallestTerminal;
    // While the warning that the terminal is too small is shown: the rows it takes, right
    // above the cursor.
    int warningRows = 0;
    // A question is asked on the lines at the cursor, below what the shell showed, before
    // the game has drawn anything (AskingOnLine).
    bool askingOnLine = false;
};

ConsoleState& console();

// Chooses how the game reaches this host: plain lines when the host asks for plain text
// or when the player types at a terminal but the output goes elsewhere; drawing on a
// terminal; a transcript when neither end is a terminal.
Presentation presentationFor(const Host& host);

// Colours, moves and clears are drawn on the terminal.
bool drawing();
// The game writes plain lines.
bool plainLines();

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
// The lines of the screen model from its top to the cursor's row, written again where
// they stand, `rowsUp` rows above the cursor's row (0: from the cursor), and what stood
// below them wiped; the cursor ends where the model has it. The model is unchanged.
std::string rewriteLinesFrame(int rowsUp);
// The terminal as the game leaves it at exit, for a while: the cursor on a fresh line
// below the screen, the terminal's own colours, the cursor shown. The model is unchanged.
std::string leaveFrame();

}  // namespace fizz::detail
