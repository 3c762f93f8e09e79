#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys.h"

namespace fizz {

class Generator;

struct TerminalSize {
    int columns = 0;
    int rows = 0;
};

// Thrown when standard output cannot be written (a full disk, an I/O error, a pipe whose
// reader has left): the game cannot be shown, so it stops.
struct OutputFailed {
    std::string reason;
    // The output was a pipe nobody reads any more: nothing is wrong that needs saying, as
    // with `yes | head -1`.
    bool closedPipe = false;
};

// The ways the game keeps the terminal while it runs.
enum class TerminalMode {
    quiet,        // keys are passed on as they come and not echoed: the game shows and
                  // edits answers itself, and keys typed while it is busy wait for it
    lineEditing,  // a line at a time, echoed and edited by the terminal itself
    singleKey,    // the pause: as quiet, one key awaited
};

// What ends a wait.
enum class Wakeup {
    input,      // input has arrived (or its end)
    tick,       // the clock's seconds count has moved on, or the time of a timed wait is up
    suspend,    // the player asked the game to stop for now (Ctrl-Z)
    resume,     // the game was continued after something else stopped it
    resize,     // the terminal changed size
    terminate,  // a signal asked the game to end (Ctrl-C, Ctrl-\, SIGTERM, SIGHUP)
};

// Everything the game takes from outside the process: the terminal and the clock. The
// real host talks to the platform; the tests hand the game a scripted one, so a whole game
// runs in-process with chosen input, chosen random numbers and a clock that does not
// really wait.
class Host {
public:
    virtual ~Host() = default;

    // Sends these bytes to standard output in one write; throws OutputFailed if it cannot,
    // and Terminated (console/input.h) if a terminating signal interrupts a write that
    // would otherwise wait on (a terminal stopped with Ctrl-S, a full pipe).
    virtual void write(std::string_view bytes) = 0;

    virtual void enterMode(TerminalMode mode) = 0;
    // Drops keys pressed before now, so only what is typed from here on answers.
    virtual void dropTypedAhead() = 0;

    // Block in one call until input arrives or something concerns the screen; the second
    // ends at the next whole second of the clock, and at input too when asked to watch it.
    virtual Wakeup waitForInput() = 0;
    virtual Wakeup waitForNextSecond(bool orInput) = 0;
    // Whether input arrives within this many milliseconds: the rest of a key sequence
    // does, a key pressed after a lone Esc does not.
    virtual bool inputWithin(int milliseconds) = 0;
    // A wait of at most this many milliseconds that ends, as the others do, for input and
    // for whatever concerns the screen; Wakeup::tick when the time is up.
    virtual Wakeup waitForInputWithin(int milliseconds) = 0;
    // The terminating signal that came (SIGINT, SIGTERM, ...), or 0 while none has. Once
    // one has come, every wait ends at once with Wakeup::terminate.
    virtual int terminatingSignal() const = 0;
    // Takes what has arrived; 0 at the end of input. In single-key mode, one key.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;

    // Gives the terminal's modes back, stops the game until it is continued in the
    // foreground, then takes the terminal again in the mode it had.
    virtual void suspend() = 0;

    // Whether waits end with Wakeup::resize when the terminal changes size.
    virtual bool reportsResizes() const = 0;
    virtual bool inputIsTerminal() const = 0;
    // The erase, erase-line, erase-word and end-of-input characters the player has set.
    virtual EditingKeys editingKeys() const = 0;
    virtual bool outputIsTerminal() const = 0;
    // The terminal is to get plain text only, no control sequence: the player asked for
    // it, or the terminal understands none.
    virtual bool plainTextOnly() const = 0;
    virtual std::optional<TerminalSize> terminalSize() const = 0;
    // Whether the game is started again with the same command line each time (a page
    // reloaded keeps its address): a game of the seed asked for is then one to continue.
    virtual bool restartsWithSameArguments() const { return false; }
    // Nobody will ever look at what the game shows, not even at a model of the screen: a
    // game played again only for its figures. The console then keeps no screen, and
    // text written is not even formatted.
    virtual bool showsNothing() const { return false; }

    virtual std::time_t now() = 0;

    // Chance is the game's own, dealt by the generator its file names; a host that scripts
    // it (a test's) deals it instead.
    virtual Generator* scriptedChance() { return nullptr; }
};

Host& host();

// Makes this the host from now on, with the console as a freshly opened terminal:
// nothing buffered, no colour known to be applied, no typed input pending.
void setHost(Host& newHost);

}  // namespace fizz
