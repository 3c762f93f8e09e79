// The console on Windows: colours and the cursor through the console API. Text waits in
// the output buffer, so each call first sends what was written before it.

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/console_state.h"
#include "console/host.h"
#include "windows/console_api.h"

namespace fizz {

WindowsConsoleApi& windowsConsoleApi() {
    static WindowsConsoleApi api;
    return api;
}

// Fetched during start-up, before the program entry runs, and never closed.
ConsoleHandle hOutput = windowsConsoleApi().getStdHandle(STD_OUTPUT_HANDLE);

namespace {

using detail::console;
using detail::drawing;

COORD toCoord(int column, int row) { return COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)}; }

}  // namespace

void initScreen(std::uint16_t foreground, std::uint16_t background) {
    auto& api = windowsConsoleApi();
    flushOutput();
    coord = {0, 0};
    chFillChar = ' ';
    DWORD written = 0;
    fSuccess = api.fillCharacter(hOutput, chFillChar, 4000, toCoord(coord.X, coord.Y), &written);
    cWritten = written;
    foregroundColor = foreground;
    backgroundColor = background;
    const auto attribute = static_cast<WORD>(foregroundColor | backgroundColor);
    fSuccess = api.fillAttribute(hOutput, attribute, 2000, toCoord(coord.X, coord.Y), &written);
    cWritten = written;
    api.setTextAttribute(hOutput, attribute);
    detail::blankScreenKeepingCursor();
}

void setCoord(std::int32_t x, std::int32_t y) {
    coord2 = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    bool moved = coord2.X >= 0 && coord2.Y >= 0;  // what a transcript takes as a console would
    if (drawing()) {
        flushOutput();
        auto& api = windowsConsoleApi();
        // A place the console refuses leaves the cursor, and the text after it, where it was.
        moved = api.setCursorPosition(api.getStdHandle(STD_OUTPUT_HANDLE), toCoord(coord2.X, coord2.Y));
    }
    if (moved) {
        console().screen.moveTo(coord2.X, coord2.Y);
        console().anchored = true;
    }
}

namespace detail {

void applyAttribute() {
    if (!drawing() || !console().colorsWanted) return;
    flushOutput();
    windowsConsoleApi().setTextAttribute(hOutput, static_cast<WORD>(foregroundColor | backgroundColor));
}

void clearTerminal() {
    flushOutput();
    auto& api = windowsConsoleApi();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!api.getScreenBufferInfo(hOutput, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD written = 0;
    api.fillCharacter(hOutput, ' ', cells, toCoord(0, 0), &written);
    api.fillAttribute(hOutput, info.wAttributes, cells, toCoord(0, 0), &written);
    api.setCursorPosition(hOutput, toCoord(0, 0));
}

void returnTo(ScreenModel::Position place) {
    flushOutput();
    auto& api = windowsConsoleApi();
    int row = place.row;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // Before the first clear the row is known only relative to the console's cursor.
    if (!console().anchored && api.getScreenBufferInfo(hOutput, &info)) {
        row = info.dwCursorPosition.Y - (console().screen.cursor().row - place.row);
    }
    api.setCursorPosition(hOutput, toCoord(place.column, row));
}

// The console keeps its screen buffer whatever happens to the window; the screen is
// painted again from the model only for a game continued from its record, or at Ctrl-L.
// The console API paints at once, so the frame is drawn here and nothing is returned.
std::string repaintFrame() {
    auto& state = console();
    const ScreenModel& screen = state.screen;
    clearTerminal();
    auto& api = windowsConsoleApi();
    // Each run of written cells of one colour: one move, one colour, one piece of text.
    for (int row = 0; row < screen.rows(); ++row) {
        for (int column = 0; column < screen.columns();) {
            const ScreenModel::Cell& first = screen.cell(column, row);
            if (first.glyph == " " && (first.attribute & ScreenModel::backgroundOnly) != 0) {
                ++column;
                continue;
            }
            const int start = column;
            std::string text;
            while (column < screen.columns() && screen.cell(column, row).attribute == first.attribute) {
                text += screen.cell(column, row).glyph;
                ++column;
            }
            api.setCursorPosition(hOutput, toCoord(start, row));
            if (state.colorsWanted && first.attribute != ScreenModel::terminalColors) {
                api.setTextAttribute(hOutput, static_cast<WORD>(first.attribute & 0xFF));
            }
            host().write(text);
        }
    }
    const auto cursor = screen.cursor();
    api.setCursorPosition(hOutput, toCoord(std::min(cursor.column, screen.columns() - 1), cursor.row));
    if (state.colorsWanted) api.setTextAttribute(hOutput, static_cast<WORD>(foregroundColor | backgroundColor));
    return "";
}
// The console reports no change of size and nothing stops the game, so lines asked on
// are never written again in their place; the whole screen from the model serves.
std::string rewriteLinesFrame(int) { return repaintFrame(); }
std::string leaveFrame() { return ""; }
std::string warningFrame(const std::vector<std::string>& lines) {
    std::string frame;
    for (const auto& line : lines) frame += line + "\r\n";
    return frame;
}

std::string wipeWarningFrame(int rows) {
    flushOutput();
    auto& api = windowsConsoleApi();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!api.getScreenBufferInfo(hOutput, &info)) return "";
    const int top = std::max(0, info.dwCursorPosition.Y - rows);
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y - top);
    DWORD written = 0;
    api.fillCharacter(hOutput, ' ', cells, toCoord(0, top), &written);
    api.fillAttribute(hOutput, info.wAttributes, cells, toCoord(0, top), &written);
    api.setCursorPosition(hOutput, toCoord(0, top));
    return "";
}

std::string clearForWarningFrame() {
    clearTerminal();
    return "";
}

}  // namespace detail
}  // namespace fizz
