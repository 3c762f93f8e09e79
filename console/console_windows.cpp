// The console on Windows: colours and the cursor through the console API. Text waits in
// the output buffer, so each call first sends what was written before it.

#include <string>

#include "console/console.h"
#include "console/host.h"
#include "console/terminal_text.h"
#include "console/windows_console_api.h"

namespace fizz {

WindowsConsoleApi& windowsConsoleApi() {
    static WindowsConsoleApi api;
    return api;
}

// Fetched during start-up, before the program entry runs, and never closed.
ConsoleHandle hOutput = windowsConsoleApi().getStdHandle(STD_OUTPUT_HANDLE);

namespace {

bool drawing() { return host().outputIsTerminal(); }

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
}

void setCoord(std::int32_t x, std::int32_t y) {
    coord2 = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    if (!drawing()) return;
    flushOutput();
    auto& api = windowsConsoleApi();
    // A place the console refuses leaves the cursor, and the text after it, where it was.
    if (api.setCursorPosition(api.getStdHandle(STD_OUTPUT_HANDLE), toCoord(coord2.X, coord2.Y))) {
        detail::trackMove(coord2.X, coord2.Y);
    }
}

void clearScreen() {
    if (!drawing()) return;
    flushOutput();
    auto& api = windowsConsoleApi();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!api.getScreenBufferInfo(hOutput, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD written = 0;
    api.fillCharacter(hOutput, ' ', cells, toCoord(0, 0), &written);
    api.fillAttribute(hOutput, info.wAttributes, cells, toCoord(0, 0), &written);
    api.setCursorPosition(hOutput, toCoord(0, 0));
    detail::trackClear();
}

InputPlace inputPlace() {
    flushOutput();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (drawing() && windowsConsoleApi().getScreenBufferInfo(hOutput, &info)) {
        return {info.dwCursorPosition.X, info.dwCursorPosition.Y};
    }
    const auto& cursor = detail::trackedCursor();
    return {cursor.column, cursor.row};
}

void wipeTyped(InputPlace place, std::string_view typed) {
    if (!drawing() || !host().inputIsTerminal()) return;
    flushOutput();
    // The console echoed the line from `place` on; blank as many cells as it printed.
    DWORD cells = 0;
    for (const char c : typed.substr(0, typed.find_first_of("\r\n"))) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++cells;
    }
    auto& api = windowsConsoleApi();
    DWORD written = 0;
    api.fillCharacter(hOutput, ' ', cells, toCoord(place.column, place.row), &written);
    api.setCursorPosition(hOutput, toCoord(place.column, place.row));
    detail::trackMove(place.column, place.row);
}

namespace detail {

void applyAttribute() {
    if (!drawing() || !detail::colorsInUse()) return;
    flushOutput();
    windowsConsoleApi().setTextAttribute(hOutput, static_cast<WORD>(foregroundColor | backgroundColor));
}

// The console itself keeps the attribute; there is nothing to forget.
void resetBackend() {}

}  // namespace detail
}  // namespace fizz
