#pragma once

// Shared by the console layer's own files: the buffer that text and control sequences
// wait in, and the record of where the terminal's cursor stands.

#include <string_view>

namespace fizz::detail {

// Appends bytes that colour or move rather than print; they do not move the tracked cursor.
void appendControl(std::string_view sequence);

// Where the cursor is, as far as the text sent so far tells. The row is known only once
// the game has placed the cursor itself (a clear or a move); before that, only the column.
struct TrackedCursor {
    int column = 0;
    int row = 0;
    bool rowKnown = false;
    int lowestTextRow = -1;  // lowest row holding text since the last clear
};
TrackedCursor& trackedCursor();
void trackMove(int column, int row);
void trackClear();
// Advances over text as a terminal of this width would. Echoed control characters show
// as two cells (^C), as the terminal driver echoes them.
void trackText(std::string_view text, int width, bool echoed);

int terminalWidth();
bool colorsInUse();
// Gives the console the attribute foregroundColor | backgroundColor (platform backend).
void applyAttribute();

// Forgets what the platform backend knows of the terminal; called when a new host is set.
void resetBackend();

}  // namespace fizz::detail
