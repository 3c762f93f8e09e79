#include <algorithm>
#include <streambuf>
#include <string>

#include "console/console.h"
#include "console/host.h"
#include "console/input.h"
#include "console/terminal_text.h"

namespace fizz {

// The console state both backends share; each backend defines its own hOutput.
std::uint32_t cWritten = 0;
std::int32_t fSuccess = 0;
ConsoleCoord coord;
ConsoleCoord coord2;
std::uint16_t foregroundColor = 0;
std::uint16_t backgroundColor = 0;
char chFillChar = 0;

namespace {

Host* currentHost = nullptr;
std::string pending;
detail::TrackedCursor cursor;
int width = 80;
bool colors = true;

// A stream buffer with no buffer of its own: every character lands in `pending` at
// once, so text and control sequences keep the order in which they were written.
class PendingText : public std::streambuf {
protected:
    int_type overflow(int_type ch) override {
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            const char c = traits_type::to_char_type(ch);
            pending.push_back(c);
            detail::trackText(std::string_view(&c, 1), width, false);
        }
        return traits_type::not_eof(ch);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending.append(text, static_cast<std::size_t>(count));
        detail::trackText(std::string_view(text, static_cast<std::size_t>(count)), width, false);
        return count;
    }
};

PendingText pendingText;
std::ostream textStream(&pendingText);

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }
bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

Host& host() { return *currentHost; }

void setHost(Host& newHost) {
    currentHost = &newHost;
    pending.clear();
    cursor = {};
    textStream.clear();
    foregroundColor = 0;
    backgroundColor = 0;
    coord = {};
    coord2 = {};
    const auto size = newHost.terminalSize();
    width = size && size->columns > 0 ? size->columns : 80;
    colors = true;
    detail::resetBackend();
    resetInput();
}

std::ostream& out() { return textStream; }

void flushOutput() {
    if (pending.empty()) return;
    host().write(pending);
    pending.clear();
}

void setForegroundColor(std::uint16_t color) {
    foregroundColor = color;
    detail::applyAttribute();
}

void setBackgroundColor(std::uint16_t color) {
    backgroundColor = color;
    detail::applyAttribute();
}

void setColors(std::uint16_t foreground, std::uint16_t background) {
    foregroundColor = foreground;
    backgroundColor = background;
    detail::applyAttribute();
}

std::ostream& operator<<(std::ostream& stream, CursorMove move) {
    setCoord(move.x, move.y);
    return stream;
}

std::ostream& operator<<(std::ostream& stream, ColorChange change) {
    setForegroundColor(change.color);
    return stream;
}

void useColors(bool enabled) { colors = enabled; }

void noteEchoed(std::string_view typed) { detail::trackText(typed, width, true); }

void leaveOnFreshLine() {
    // Below the lowest row the game drew on since it last cleared the screen; before the
    // first clear only the column is known.
    if (cursor.rowKnown && cursor.lowestTextRow >= 0) {
        setCoord(0, cursor.lowestTextRow);
        out() << '\n';
    } else if (cursor.rowKnown) {
        setCoord(0, 0);
    } else if (cursor.column != 0) {
        out() << '\n';
    }
}

namespace detail {

void appendControl(std::string_view sequence) { pending.append(sequence); }

TrackedCursor& trackedCursor() { return cursor; }

void trackMove(int column, int row) {
    cursor.column = column;
    cursor.row = row;
    cursor.rowKnown = true;
}

void trackClear() {
    trackMove(0, 0);
    cursor.lowestTextRow = -1;
}

void trackText(std::string_view text, int lineWidth, bool echoed) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            cursor.column = 0;
            ++cursor.row;
        } else if (c == '\r') {
            cursor.column = 0;
        } else if (c == '\t') {
            cursor.column = std::min((cursor.column / 8 + 1) * 8, lineWidth - 1);
        } else if (isContinuationByte(c) || (isControl(c) && !echoed)) {
            continue;  // takes no cell of its own
        } else {
            const int cells = isControl(c) ? 2 : 1;
            for (int i = 0; i < cells; ++i) {
                // A terminal holds the cursor on the last column until the next character.
                if (cursor.column >= lineWidth) {
                    cursor.column = 0;
                    ++cursor.row;
                }
                ++cursor.column;
            }
            if (cursor.rowKnown) cursor.lowestTextRow = std::max(cursor.lowestTextRow, cursor.row);
        }
    }
}

int terminalWidth() { return width; }
bool colorsInUse() { return colors; }

}  // namespace detail
}  // namespace fizz
