#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace fizz {

struct TerminalSize {
    int columns = 0;
    int rows = 0;
};

// Thrown when standard output cannot be written (a full disk, an I/O error): the game
// cannot be shown, so it stops.
struct OutputFailed {
    std::string reason;
};

// Everything the game takes from outside the process: the terminal, the clock and the
// generator of chance. The real host talks to the platform; the tests hand the game a
// scripted one, so a whole game runs in-process with chosen input and random numbers
// and a clock that does not really wait.
class Host {
public:
    virtual ~Host() = default;

    // Sends these bytes to standard output in one write; throws OutputFailed if it cannot.
    virtual void write(std::string_view bytes) = 0;

    // Called before the prompt of a read is shown: keys pressed while the game was busy
    // are dropped, and what is typed from now on is echoed.
    virtual void prepareToRead() = 0;
    // Blocks until input arrives, echoing what is typed; returns how many bytes were read,
    // 0 at the end of input. Typing stops being echoed once it returns.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;

    // Called before the pause prompt is shown: keys pressed before now are dropped.
    virtual void prepareForKey() = 0;
    // Waits for one key, which is not echoed. False at the end of input.
    virtual bool waitForKey() = 0;

    virtual bool inputIsTerminal() const = 0;
    virtual bool outputIsTerminal() const = 0;
    virtual std::optional<TerminalSize> terminalSize() const = 0;

    virtual std::time_t now() = 0;
    // A short sleep between two looks at the clock, so a wait does not hold a core.
    virtual void nap() = 0;

    virtual void seedRandom(unsigned seed) = 0;
    // The platform generator's next number, 0 or more.
    virtual int random() = 0;
};

Host& host();

// Makes this the host from now on, with the console as a freshly opened terminal:
// nothing buffered, no colour known to be applied, no typed input pending.
void setHost(Host& newHost);

}  // namespace fizz
