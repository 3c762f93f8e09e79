// The console layer's shared half: its state, the game's output stream, the colours in
// force, clearing, the echo of typed text and its wipe, and the transcript written when
// neither end is a terminal.

#include <streambuf>
#include <string>

#include "console/console.h"
#include "console/console_state.h"
#include "console/host.h"
#include "console/lines.h"

namespace fizz {

// The console state both backends share; each backend defines its own hOutput.
thread_local std::uint32_t cWritten = 0;
thread_local std::int32_t fSuccess = 0;
thread_local ConsoleCoord coord;
thread_local ConsoleCoord coord2;
thread_local std::uint16_t foregroundColor = 0;
thread_local std::uint16_t backgroundColor = 0;
thread_local char chFillChar = 0;

namespace {

// A transcript shows the screens of a terminal of the size the game is made for.
constexpr TerminalSize transcriptSize{80, 25};

thread_local detail::ConsoleState state;

// A stream buffer with no buffer of its own: every character lands in the screen model
// and, when drawing, in the unsent output at once, so text and control sequences keep
// the order in which they were written.
class GameText : public std::streambuf {
protected:
    int_type overflow(int_type ch) override {
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            const char c = traits_type::to_char_type(ch);
            xsputn(&c, 1);
        }
        return traits_type::not_eof(ch);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        const std::string_view piece(text, static_cast<std::size_t>(count));
        state.screen.write(piece);
        if (detail::drawing()) state.unsentOutput.append(piece);
        return count;
    }
};

thread_local GameText gameText;
thread_local std::ostream textStream(&gameText);
thread_local Output output(textStream);

void noteColors() { state.screen.setAttribute(static_cast<std::uint16_t>((foregroundColor | backgroundColor) & 0xFF)); }

void applyColors() {
    noteColors();
    detail::applyAttribute();
}

// The screen as the terminal shows it now, from the top down to the lowest row holding
// text, each row without its trailing blanks; a blank line between two screens.
void transcribeScreen() {
    const int lowest = state.screen.lowestRowWithText();
    if (lowest < 0) return;
    if (state.screensTranscribed++ > 0) state.unsentOutput += '\n';
    for (int row = 0; row <= lowest; ++row) state.unsentOutput += state.screen.rowText(row) + '\n';
}

}  // namespace

Host& host() { return *state.host; }

void setHost(Host& newHost) {
    const auto size = newHost.terminalSize();
    const auto presentation = detail::presentationFor(newHost);
    // Only a terminal that is drawn on has its own size; everything else writes text
    // from a screen of the size the game is made for.
    TerminalSize screenSize = presentation == detail::Presentation::drawing && size ? *size : transcriptSize;
    // A screen nobody sees is never written on: one cell holds the cursor.
    if (newHost.showsNothing()) screenSize = {1, 1};
    state = detail::ConsoleState{};
    state.host = &newHost;
    state.presentation = presentation;
    state.lines.answerFollowsQuestion = newHost.outputIsTerminal() || !newHost.inputIsTerminal();
    state.screen = ScreenModel(screenSize.columns, screenSize.rows);
    state.showsNothing = newHost.showsNothing();
    if (state.showsNothing) state.presentation = detail::Presentation::unseen;
    output.discard(state.showsNothing);
    textStream.clear();
    foregroundColor = 0;
    backgroundColor = 0;
    coord = {};
    coord2 = {};
}

Output& out() { return output; }

void flushOutput() {
    if (detail::plainLines()) detail::writeNews(state);
    if (state.unsentOutput.empty()) return;
    // Taken out first: a write that fails must not leave it to be written again.
    const std::string bytes = std::move(state.unsentOutput);
    state.unsentOutput.clear();
    host().write(bytes);
}

Output& Output::operator<<(CursorMove move) {
    setCoord(move.x, move.y);
    return *this;
}

Output& Output::operator<<(Question question) {
    const std::uint64_t first = state.screen.charactersPut() + 1;
    *this << question.text;
    if (detail::plainLines()) detail::noteQuestion(state, first, question.text);
    return *this;
}

Output& Output::operator<<(ColorChange change) {
    setForegroundColor(change.color);
    return *this;
}

void setForegroundColor(std::uint16_t color) {
    foregroundColor = color;
    applyColors();
}

void setBackgroundColor(std::uint16_t color) {
    backgroundColor = color;
    applyColors();
}

void setColors(std::uint16_t foreground, std::uint16_t background) {
    foregroundColor = foreground;
    backgroundColor = background;
    applyColors();
}

void useColors(bool enabled) { state.colorsWanted = enabled; }

void clearScreen() {
    switch (state.presentation) {
        case detail::Presentation::drawing: detail::clearTerminal(); break;
        case detail::Presentation::transcript: transcribeScreen(); break;
        case detail::Presentation::lines: detail::startBlock(state); break;
        case detail::Presentation::unseen: break;
    }
    if (!state.showsNothing) state.screen.clear();
    state.anchored = true;
}

const ScreenModel& screen() { return state.screen; }

void wipeTyped(ScreenModel::Position from, ScreenModel::Position to) {
    const int cells = (to.row - from.row) * state.screen.columns() + to.column - from.column;
    const auto backToStart = [&] {
        if (detail::drawing()) detail::returnTo(from);
        state.screen.moveTo(from.column, from.row);
    };
    backToStart();
    if (cells <= 0) return;
    out() << std::string(static_cast<std::size_t>(cells), ' ');
    backToStart();
}

void leaveOnFreshLine() {
    if (detail::plainLines()) {
        // A half-typed answer stays as it was shown, and what follows starts a line of its own.
        detail::endTypedAnswer(state);
        if (state.screen.cursor().column != 0) out() << '\n';
        return;
    }
    // The warning that the terminal is too small is all it shows, and the cursor is on
    // the row below it.
    if (!detail::drawing() || state.warningRows > 0) return;
    // Below the lowest row the game drew on since it last cleared the screen; before the
    // first clear only the column is known.
    const int lowest = state.screen.lowestRowWithText();
    if (state.anchored && lowest >= 0) {
        setCoord(0, lowest);
        out() << '\n';
    } else if (state.anchored) {
        setCoord(0, 0);
    } else if (state.screen.cursor().column != 0) {
        out() << '\n';
    }
}

void finishOutput() {
    if (state.presentation == detail::Presentation::transcript) transcribeScreen();
    if (detail::plainLines()) detail::finishLines(state);
    flushOutput();
}

// A host that shows nothing is unseen from the start to the end.
void playUnseen() {
    if (state.showsNothing) return;
    state.shownPresentation = state.presentation;
    state.presentation = detail::Presentation::unseen;
    state.shownScreen = state.screen;
    state.shownAnchored = state.anchored;
    state.screen.clear();
    state.anchored = true;
}

void showScreenAgain() {
    if (state.presentation != detail::Presentation::unseen || state.showsNothing) return;
    state.presentation = state.shownPresentation;
    if (detail::drawing()) detail::appendControl(detail::repaintFrame());
}

void forgetUnseen() {
    if (state.presentation != detail::Presentation::unseen || state.showsNothing) return;
    state.presentation = state.shownPresentation;
    state.screen = state.shownScreen;
    state.anchored = state.shownAnchored;
}

bool watched() {
    return state.presentation != detail::Presentation::transcript && state.presentation != detail::Presentation::unseen;
}

namespace detail {

ConsoleState& console() { return state; }

Presentation presentationFor(const Host& host) {
    if (host.plainTextOnly()) return Presentation::lines;
    if (host.outputIsTerminal()) return Presentation::drawing;
    // The player types at a terminal but reads what goes to a pipe or a file.
    return host.inputIsTerminal() ? Presentation::lines : Presentation::transcript;
}

bool drawing() { return state.presentation == Presentation::drawing; }

bool plainLines() { return state.presentation == Presentation::lines; }

void appendControl(std::string_view sequence) { state.unsentOutput.append(sequence); }

void blankScreenKeepingCursor() {
    noteColors();
    const auto cursor = state.screen.cursor();
    state.screen.clear();
    state.screen.moveTo(cursor.column, cursor.row);
}

}  // namespace detail
}  // namespace fizz
