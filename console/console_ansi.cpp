// The console on a POSIX terminal: colours and cursor moves become control sequences
// that travel in the same buffer as the text, so their order holds without flushing at
// each change. Output that is not a terminal gets plain text only.

#include <string>

#include "console/console.h"
#include "console/host.h"
#include "console/terminal_text.h"

namespace fizz {

#ifdef _WIN32
ConsoleHandle hOutput = nullptr;  // the tests' terminal on Windows: sequences, no console handle
#else
ConsoleHandle hOutput = 1;  // standard output's file descriptor
#endif

namespace {

constexpr int unknownAttribute = -1;
int appliedAttribute = unknownAttribute;

bool drawing() { return host().outputIsTerminal(); }

// The console keeps red in bit 2 and blue in bit 0; terminal colour numbers the other way round.
int terminalHue(int consoleBits) {
    return ((consoleBits & 4) ? 1 : 0) | (consoleBits & 2) | ((consoleBits & 1) ? 4 : 0);
}

// Intensity picks the bright colours rather than bold. A black background is left to the
// terminal's own background, which is what a console's black is to its user.
std::string colorSequence(int attribute) {
    const int foreground = attribute & 0xF;
    const int background = (attribute >> 4) & 0xF;
    const int foregroundCode = ((foreground & 8) ? 90 : 30) + terminalHue(foreground);
    const int backgroundCode = background == 0 ? 49 : ((background & 8) ? 100 : 40) + terminalHue(background);
    return "\x1b[" + std::to_string(foregroundCode) + ";" + std::to_string(backgroundCode) + "m";
}

void moveCursor(int column, int row) {
    detail::appendControl("\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H");
    detail::trackMove(column, row);
}

void moveUpToColumn(int rowsUp, int column) {
    if (rowsUp > 0) detail::appendControl("\x1b[" + std::to_string(rowsUp) + "A");
    detail::appendControl("\x1b[" + std::to_string(column + 1) + "G");
}

}  // namespace

void initScreen(std::uint16_t foreground, std::uint16_t background) {
    coord = {0, 0};
    chFillChar = ' ';
    foregroundColor = foreground;
    backgroundColor = background;
    // Fills the screen with blanks in the new colours and leaves the cursor where it was.
    if (drawing()) {
        detail::appendControl("\x1b" "7\x1b[H");
        appliedAttribute = unknownAttribute;
        detail::applyAttribute();
        detail::appendControl("\x1b[J\x1b" "8");
        appliedAttribute = unknownAttribute;
    }
    cWritten = 2000;
    fSuccess = drawing() ? 1 : 0;
    detail::applyAttribute();
}

void setCoord(std::int32_t x, std::int32_t y) {
    coord2 = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    // A console refuses a place before its first cell; the text then goes on where it was.
    if (!drawing() || coord2.X < 0 || coord2.Y < 0) return;
    moveCursor(coord2.X, coord2.Y);
}

void clearScreen() {
    if (!drawing()) return;
    detail::appendControl("\x1b[H\x1b[2J");
    detail::trackClear();
}

InputPlace inputPlace() {
    const auto& cursor = detail::trackedCursor();
    return {cursor.column, cursor.row};
}

void wipeTyped(InputPlace place, std::string_view typed) {
    if (!drawing() || !host().inputIsTerminal()) return;
    auto& cursor = detail::trackedCursor();
    const auto echoedLine = typed.substr(0, typed.find('\n'));

    // How many cells the echo took, found by replaying it from where it started.
    const auto afterEcho = cursor;
    cursor.column = place.column;
    cursor.row = place.row;
    detail::trackText(echoedLine, detail::terminalWidth(), true);
    const int width = detail::terminalWidth();
    const int cells = (cursor.row - place.row) * width + cursor.column - place.column;
    cursor = afterEcho;

    moveUpToColumn(cursor.row - place.row, place.column);
    cursor.column = place.column;
    cursor.row = place.row;
    out() << std::string(static_cast<std::size_t>(cells > 0 ? cells : 0), ' ');
    moveUpToColumn(cursor.row - place.row, place.column);
    cursor.column = place.column;
    cursor.row = place.row;
}

namespace detail {

void applyAttribute() {
    const int attribute = (foregroundColor | backgroundColor) & 0xFF;
    if (!drawing() || !detail::colorsInUse() || attribute == appliedAttribute) return;
    detail::appendControl(colorSequence(attribute));
    appliedAttribute = attribute;
}

void resetBackend() {
    appliedAttribute = unknownAttribute;
}

}  // namespace detail
}  // namespace fizz
