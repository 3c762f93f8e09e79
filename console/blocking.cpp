// The blocking points: waiting for typing and for the clock. While the game waits the
// player may stop it (Ctrl-Z) and continue it, or change the terminal's size; the game
// then paints its screen again as it was, or says the terminal is too small until it
// is large enough again.

#include <string>

#include "console/console.h"
#include "console/console_state.h"
#include "console/host.h"
#include "console/input.h"
#include "console/lines.h"

namespace fizz {
namespace {

using detail::console;

constexpr int neededColumns = 80;
constexpr int neededRows = 22;

bool largeEnough(const TerminalSize& size) { return size.columns >= neededColumns && size.rows >= neededRows; }

std::string sizeWarning(const TerminalSize& size) {
    return "This game needs a terminal of at least " + std::to_string(neededColumns) + " columns and " +
           std::to_string(neededRows) + " rows; this one has " + std::to_string(size.columns) + " columns and " +
           std::to_string(size.rows) + " rows.";
}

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

// Shows only the warning while the terminal is too small; returns once it is large
// enough. Typing is kept for later but not shown meanwhile; the end of input ends the game.
void holdWhileTooSmall(TerminalSize size, bool clearFirst) {
    const bool watchInput = host().inputIsTerminal() && !console().inputEnded;
    for (;;) {
        detail::appendControl(detail::warningFrame(sizeWarning(size), clearFirst));
        flushOutput();
        host().enterMode(TerminalMode::quiet);
        Wakeup event = watchInput ? host().waitForInput() : host().waitForNextSecond(false);
        while (event == Wakeup::tick || event == Wakeup::input) {
            if (event == Wakeup::input && !keepTyped()) throw EndOfInput{};
            event = watchInput ? host().waitForInput() : host().waitForNextSecond(false);
        }
        if (event == Wakeup::suspend) stopForNow();
        const auto now = host().terminalSize();
        if (!now || largeEnough(*now)) break;
        size = *now;
        clearFirst = true;
    }
    fitScreenToTerminal();
}

// After a stop, or a change of size: the screen as it was, or the warning first.
void afterTerminalChanged() {
    auto& state = console();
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
    if (event == Wakeup::suspend) stopForNow();
    const bool continued = event == Wakeup::suspend || event == Wakeup::resume;
    if ((continued || event == Wakeup::resize) && detail::drawing()) afterTerminalChanged();
    return continued;
}

}  // namespace

void enterMode(TerminalMode mode) {
    console().mode = mode;
    host().enterMode(mode);
}

void awaitInput() {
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
    }
}

bool sleepUntilNextSecond() {
    flushOutput();
    const bool watchKeys = host().inputIsTerminal() && !console().inputEnded;
    const Wakeup event = host().waitForNextSecond(watchKeys);
    if (event == Wakeup::input) return keysAskToHurry();
    keepScreenThrough(event);
    return false;
}

void waitUntilLargeEnough() {
    if (!detail::drawing() || !host().reportsResizes()) return;
    const auto size = host().terminalSize();
    if (size && !largeEnough(*size)) holdWhileTooSmall(*size, false);
}

}  // namespace fizz
