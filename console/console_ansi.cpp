// The console on a POSIX terminal: colours and cursor moves become control sequences
// that travel in the same buffer as the text, so their order holds without flushing at
// each change. Output that is not a terminal gets no sequences at all.

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/console_state.h"
#include "console/host.h"

namespace fizz {

#ifdef _WIN32
ConsoleHandle hOutput = nullptr;  // the tests' terminal on Windows: sequences, no console handle
#else
ConsoleHandle hOutput = 1;  // standard output's file descriptor
#endif

namespace {

using detail::console;
using detail::drawing;

// The console keeps red in bit 2 and blue in bit 0; terminal colour numbers the other way round.
int terminalHue(int consoleBits) {
    return ((consoleBits & 4) ? 1 : 0) | (consoleBits & 2) | ((consoleBits & 1) ? 4 : 0);
}

// Intensity picks the bright colours rather than bold. The console's black background is
// painted as black, so the game reads the same on a terminal with a light background.
std::string colorSequence(int attribute) {
    if (attribute == ScreenModel::terminalColors) return "\x1b[39;49m";
    const int foreground = attribute & 0xF;
    const int background = (attribute >> 4) & 0xF;
    // A blanked cell has the terminal's own foreground (39).
    const int foregroundCode =
        (attribute & ScreenModel::backgroundOnly) ? 39 : ((foreground & 8) ? 90 : 30) + terminalHue(foreground);
    const int backgroundCode = ((background & 8) ? 100 : 40) + terminalHue(background);
    return "\x1b[" + std::to_string(foregroundCode) + ";" + std::to_string(backgroundCode) + "m";
}

std::string cursorTo(int column, int row) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// The sequence that gives the terminal this attribute, unless it has it already.
std::string colorChange(int attribute) {
    auto& state = console();
    if (!state.colorsWanted || attribute == state.appliedAttribute) return "";
    state.appliedAttribute = attribute;
    return colorSequence(attribute);
}

}  // namespace

void initScreen(std::uint16_t foreground, std::uint16_t background) {
    coord = {0, 0};
    chFillChar = ' ';
    foregroundColor = foreground;
    backgroundColor = background;
    // Fills the screen with blanks in the new colours and leaves the cursor where it was.
    detail::blankScreenKeepingCursor();
    if (drawing()) {
        detail::appendControl("\x1b" "7\x1b[H");
        detail::applyAttribute();
        detail::appendControl("\x1b[J\x1b" "8");
        // Restoring the cursor restored the colours it was saved with, too.
        console().appliedAttribute = detail::unknownAttribute;
        detail::applyAttribute();
    }
    cWritten = 2000;
    fSuccess = drawing() ? 1 : 0;
}

void setCoord(std::int32_t x, std::int32_t y) {
    coord2 = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    // A console refuses a place before its first cell; the text then goes on where it was.
    if (coord2.X < 0 || coord2.Y < 0) return;
    auto& state = console();
    state.screen.moveTo(coord2.X, coord2.Y);
    state.anchored = true;
    if (drawing()) detail::appendControl(cursorTo(coord2.X, coord2.Y));
}

namespace detail {

void applyAttribute() {
    if (drawing()) appendControl(colorChange(console().screen.attribute()));
}

void clearTerminal() {
    // In the colours in force, so that the blank screen is the console's black.
    applyAttribute();
    appendControl("\x1b[H\x1b[2J");
}

void returnTo(ScreenModel::Position place) {
    auto& state = console();
    if (state.anchored) {
        appendControl(cursorTo(place.column, place.row));
        return;
    }
    // Before the first clear the row is known only relative to the cursor.
    const int rowsUp = state.screen.cursor().row - place.row;
    if (rowsUp > 0) appendControl("\x1b[" + std::to_string(rowsUp) + "A");
    appendControl("\x1b[" + std::to_string(place.column + 1) + "G");
}

std::string repaintFrame() {
    auto& state = console();
    const ScreenModel& screen = state.screen;
    state.appliedAttribute = unknownAttribute;
    std::string frame = colorChange(screen.attribute()) + "\x1b[H\x1b[2J";
    // Cells just as the clear left them are passed over, not written.
    const ScreenModel::Cell cleared{" ", ScreenModel::blanked(screen.attribute())};
    for (int row = 0; row < screen.rows(); ++row) {
        bool placed = false;
        for (int column = 0; column < screen.columns(); ++column) {
            const ScreenModel::Cell& cell = screen.cell(column, row);
            if (cell.glyph == cleared.glyph && cell.attribute == cleared.attribute) {
                placed = false;
                continue;
            }
            if (!placed) frame += cursorTo(column, row);
            placed = true;
            frame += colorChange(cell.attribute);
            frame += cell.glyph;
        }
    }
    const auto cursor = screen.cursor();
    frame += cursorTo(std::min(cursor.column, screen.columns() - 1), cursor.row);
    frame += colorChange(screen.attribute());
    return frame;
}

std::string rewriteLinesFrame(int rowsUp) {
    auto& state = console();
    const ScreenModel& screen = state.screen;
    const auto cursor = screen.cursor();
    state.appliedAttribute = unknownAttribute;
    std::string frame = "\r";
    if (rowsUp > 0) frame += "\x1b[" + std::to_string(rowsUp) + "A";
    frame += "\x1b[0m\x1b[J";
    for (int row = 0; row <= cursor.row; ++row) {
        if (row > 0) frame += "\r\n";
        // Up to the last character: a row written to its last column would wrap at once.
        int end = screen.columns();
        while (end > 0 && (screen.cell(end - 1, row).glyph == " " || screen.cell(end - 1, row).glyph.empty())) --end;
        for (int column = 0; column < end; ++column) {
            const ScreenModel::Cell& cell = screen.cell(column, row);
            if (cell.glyph.empty()) continue;  // the right half of a wide character
            frame += colorChange(cell.attribute);
            frame += cell.glyph;
        }
    }
    frame += "\r";
    const int column = std::min(cursor.column, screen.columns() - 1);
    if (column > 0) frame += "\x1b[" + std::to_string(column) + "C";
    frame += colorChange(screen.attribute());
    return frame;
}

std::string warningFrame(const std::vector<std::string>& lines) {
    console().appliedAttribute = unknownAttribute;
    std::string frame = "\x1b[0m";
    for (const auto& line : lines) frame += line + "\r\n";
    return frame;
}

std::string wipeWarningFrame(int rows) {
    // Each line of the warning took one row: none is wider than the terminal.
    std::string frame = "\r";
    if (rows > 0) frame.append("\x1b[").append(std::to_string(rows)).append("A");
    frame.append("\x1b[J");
    return frame;
}

std::string clearForWarningFrame() {
    console().appliedAttribute = unknownAttribute;
    return "\x1b[0m\x1b[H\x1b[2J";
}

std::string leaveFrame() {
    auto& state = console();
    std::string frame;
    const int lowest = state.screen.lowestRowWithText();
    if (state.anchored && lowest >= 0) {
        frame = cursorTo(0, lowest) + "\r\n";
    } else if (state.screen.cursor().column != 0) {
        frame = "\r\n";
    }
    state.appliedAttribute = unknownAttribute;
    return frame + "\x1b[0m\x1b[?25h";
}

}  // namespace detail
}  // namespace fizz
