// The blocking points: waiting for typing and for the clock. While the game waits the
// player may stop it (Ctrl-Z) and continue it, or change the terminal's size; the game
// then paints its screen again as it was, or says the terminal is too small until it
// is large enough again. A terminating signal ends every wait, and the game.

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_state.h"
#include "console/host.h"
#include "console/input.h"
#include "console/lines.h"

namespace fizz {
namespace {

using detail::console;

bool largeEnough(const TerminalSize& size) {
    const TerminalSize& smallest = console().smallestTerminal;
    return size.columns >= smallest.columns && size.rows >= smallest.rows;
}

// The warning in lines no wider than the terminal, nor than the game's screens: made
// large enough, a terminal has no reason to wrap a line of it anew, so it knows how many
// rows the warning takes.
std::vector<std::string> sizeWarning(const TerminalSize& size) {
    const TerminalSize& smallest = console().smallestTerminal;
    const std::string text = "This game needs a terminal of at least " + std::to_string(smallest.columns) +
                             " columns and " + std::to_string(smallest.rows) + " rows; this one has " +
                             std::to_string(size.columns) + " columns and " + std::to_string(size.rows) + " rows.";
    return wrapWords(text, std::min(size.columns, smallest.columns));
}

[[noreturn]] void endByTerminatingSignal() { throw Terminated{host().terminatingSignal()}; }

void repaint() {
    detail::appendControl(detail::repaintFrame());
    console().anchored = true;
}

// Gives the terminal back as the game leaves it at exit, stops until continued, takes
// it again. The screen is painted again by the caller.
void stopForNow() {
    flushOutput();
    if (detail::drawing()) host().write(detail::leaveFrame());
    if (detail::plainLines() && console().lines.lineOpen) host().write(detail::closeLine(console().lines));
    host().suspend();
}

void fitScreenToTerminal() {
    if (const auto size = host().terminalSize()) console().screen.resize(size->columns, size->rows);
}

// Keeps what is typed for the question it answers; false at the end of input, which
// Ctrl-D also asks for here, where no question is shown.
bool keepTyped() {
    char typed[4096];
    const std::size_t got = host().read(typed, sizeof typed);
    if (got == 0) console().inputEnded = true;
    const std::string_view keys(typed, got);
    console().unreadInput.append(keys);
    const EditingKeys editing = host().editingKeys();
    for (std::string_view rest = keys; !rest.empty();) {
        const auto decoded = decodeKey(rest, editing, true);
        if (decoded->key.kind == Key::Kind::endOfInput) return false;
        rest.remove_prefix(decoded->length);
    }
    return got > 0;
}

void showWarning(const std::vector<std::string>& lines, bool clearFirst) {
    if (clearFirst) detail::appendControl(detail::clearForWarningFrame());
    detail::appendControl(detail::warningFrame(lines));
    console().warningRows = static_cast<int>(lines.size());
}

// The warning was right above the cursor: the cursor is put back where it began.
void wipeWarning() {
    auto& state = console();
    if (state.warningRows == 0) return;
    detail::appendControl(detail::wipeWarningFrame(state.warningRows));
    state.warningRows = 0;
}

// Shows only the warning while the terminal is too small; returns once it is large
// enough. Typing is kept for later but not shown meanwhile; the end of input ends the
// game, and so does a terminating signal. Over the game's screen, which is painted again afterwards, the
// warning stands alone on a cleared screen. Before the game has drawn anything it is
// written below what the shell left there, and wiped at the end, so that the game begins
// where the warning began. Returns whether the game was stopped and continued meanwhile.
bool holdWhileTooSmall(TerminalSize size, bool overTheGame) {
    const bool watchInput = host().inputIsTerminal() && !console().inputEnded;
    bool clearFirst = overTheGame;
    bool continued = false;
    for (;;) {
        const std::vector<std::string> lines = sizeWarning(size);
        showWarning(lines, clearFirst);
        flushOutput();
        host().enterMode(TerminalMode::quiet);
        Wakeup event = watchInput ? host().waitForInput() : host().waitForNextSecond(false);
        while (event == Wakeup::tick || event == Wakeup::input) {
            if (event == Wakeup::input && !keepTyped()) throw EndOfInput{};
            event = watchInput ? host().waitForInput() : host().waitForNextSecond(false);
        }
        if (event == Wakeup::terminate) endByTerminatingSignal();
        // Stopped, the terminal is the shell's meanwhile: it gets it without the warning.
        if (event == Wakeup::suspend) {
            wipeWarning();
            flushOutput();
            host().suspend();
        }
        // Continued after something else stopped the game, the warning may be anywhere.
        const bool warningLost = event == Wakeup::resume;
        continued = continued || event == Wakeup::suspend || warningLost;
        const auto now = host().terminalSize();
        if (!now || largeEnough(*now)) {
            // Over the game, the screen is painted again anyway.
            if (!overTheGame && warningLost) detail::appendControl(detail::clearForWarningFrame());
            if (!overTheGame && !warningLost) wipeWarning();
            break;
        }
        // The next warning takes this one's place, unless the terminal is now narrower
        // than a line of it: it may then have wrapped that line anew, or cut it, and the
        // rows the warning takes are not known.
        std::size_t widest = 0;
        for (const auto& line : lines) widest = std::max(widest, line.size());
        clearFirst = overTheGame || warningLost || static_cast<std::size_t>(now->columns) < widest;
        if (!clearFirst) wipeWarning();
        size = *now;
    }
    console().warningRows = 0;
    fitScreenToTerminal();
    return continued;
}

// The lines asked on stay below the shell's output. Through a change of size they are
// written again in their place, which a terminal that wraps lines anew as it narrows
// gives back as it widens; the warning, while the terminal is too small, goes on the line
// below them and is wiped before. After a stop the shell has written below them: they
// are written again at the cursor.
void askAgainInPlace(bool continued) {
    auto& state = console();
    const auto cursor = state.screen.cursor();
    int rowsUp = continued ? 0 : cursor.row;
    const auto size = host().terminalSize();
    if (size && !largeEnough(*size)) {
        if (!continued) {
            if (cursor.column != 0) ++rowsUp;
            detail::appendControl(detail::leaveFrame());
        }
        if (holdWhileTooSmall(*size, false)) rowsUp = 0;
    }
    fitScreenToTerminal();
    host().enterMode(state.mode);
    detail::appendControl(detail::rewriteLinesFrame(rowsUp));
}

// After a stop, or a change of size: the screen as it was, or the warning first.
void afterTerminalChanged(bool continued) {
    auto& state = console();
    if (state.askingOnLine && !state.anchored) {
        askAgainInPlace(continued);
        return;
    }
    const auto size = host().terminalSize();
    if (size && !largeEnough(*size)) {
        holdWhileTooSmall(*size, true);
    } else {
        fitScreenToTerminal();
    }
    // An answer half typed is part of the screen model, so it is painted again with it.
    host().enterMode(state.mode);
    repaint();
}

// Returns whether the game was stopped and continued meanwhile.
bool keepScreenThrough(Wakeup event) {
    if (event == Wakeup::terminate) endByTerminatingSignal();
    if (event == Wakeup::suspend) stopForNow();
    const bool continued = event == Wakeup::suspend || event == Wakeup::resume;
    if ((continued || event == Wakeup::resize) && detail::drawing()) afterTerminalChanged(continued);
    return continued;
}

}  // namespace

void enterMode(TerminalMode mode) {
    console().mode = mode;
    host().enterMode(mode);
}

void awaitInput() {
    const std::size_t kept = console().unreadInput.size();
    for (;;) {
        flushOutput();
        const Wakeup event = host().waitForInput();
        if (event == Wakeup::input) return;
        // Plain lines have no screen to paint again: the question is asked anew below
        // whatever was written meanwhile, and a line half typed before is dropped.
        if (keepScreenThrough(event) && detail::plainLines()) {
            host().dropTypedAhead();
            console().lines.askAgain = true;
        }
        // Keys typed while the terminal was too small were kept: the screen is whole
        // again, and they are the input waited for.
        if (console().unreadInput.size() > kept) return;
    }
}

bool awaitInputWithin(int milliseconds) {
    flushOutput();
    const Wakeup event = host().waitForInputWithin(milliseconds);
    if (event == Wakeup::input) return true;
    keepScreenThrough(event);
    return false;
}

bool sleepUntilNextSecond() {
    flushOutput();
    const bool watchKeys = host().inputIsTerminal() && !console().inputEnded;
    const Wakeup event = host().waitForNextSecond(watchKeys);
    if (event == Wakeup::input) return keysAskToHurry();
    keepScreenThrough(event);
    return false;
}

void waitUntilLargeEnough(TerminalSize smallest) {
    console().smallestTerminal = smallest;
    if (!detail::drawing() || !host().reportsResizes()) return;
    const auto size = host().terminalSize();
    if (size && !largeEnough(*size)) holdWhileTooSmall(*size, false);
}

AskingOnLine::AskingOnLine() { console().askingOnLine = true; }
AskingOnLine::~AskingOnLine() { console().askingOnLine = false; }

std::vector<std::string> wrapWords(std::string_view text, int width) {
    const auto lineWidth = static_cast<std::size_t>(std::max(width, 1));
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t wordEnd = std::min(text.find(' ', at), text.size());
        std::string_view word = text.substr(at, wordEnd - at);
        at = wordEnd + 1;
        if (word.empty()) continue;
        if (!line.empty() && line.size() + 1 + word.size() <= lineWidth) {
            line += ' ';
            line += word;
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        // A word longer than a line is cut where the line ends.
        while (word.size() > lineWidth) {
            lines.emplace_back(word.substr(0, lineWidth));
            word.remove_prefix(lineWidth);
        }
        line = word;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace fizz
