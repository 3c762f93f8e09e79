#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/host.h"
#include "rules/generator.h"

namespace fizz::testing {

struct SleepBudgetSpent {};

// A scripted host: typed lines come from a list, random numbers from a list (unless it
// leaves chance to the game's own generator), and the clock moves only when the game sleeps. `terminal` records every byte a real terminal
// would have received, the echo of typed input included.
class FakeHost final : public Host, public Generator {
public:
    // Each entry is what one read returns: keys typed, or pasted, together; between two
    // entries the typist pauses. When they run out, input has ended. In line editing
    // mode the terminal echoes them, control characters as ^X.
    std::deque<std::string> typed;
    // Keys typed during the count, one entry each time the count watches for keys.
    std::deque<std::string> typedDuringCount;
    // The generator's numbers, in order. When they run out it yields 0.
    std::deque<int> randomNumbers;
    // Whether chance comes from `randomNumbers`; otherwise the game deals it itself.
    bool scriptsChance = true;
    bool inputTty = true;
    bool outputTty = true;
    bool plainText = false;
    std::optional<TerminalSize> size = TerminalSize{80, 25};
    std::int64_t clockMillis = 1'000'000'000'000;
    int keysToPress = 1'000'000;  // key presses available to pauses before input ends
    // The keys those presses are, in order; 'k' once they run out.
    std::deque<char> keysPressed;
    // Sleeps allowed before the host gives up on the game (SleepBudgetSpent); -1: no
    // limit. A game can rightly count up for years; a harness cannot wait that long.
    long long sleepBudget = -1;

    // What happens to the terminal while the game waits: at the given wait (counted
    // from 1 over every wait), the wait ends for this instead, and the terminal may have
    // a new size from then on.
    struct Happening {
        int atWait;
        Wakeup what;
        std::optional<TerminalSize> newSize = std::nullopt;
    };
    std::deque<Happening> happenings;
    // What a Wakeup::terminate happening reports as the signal, from then on.
    int signalAtTerminate = 15;
    // Called at every blocking point, before the wait.
    std::function<void()> atEveryWait;

    std::string terminal;
    // Also told of every byte the terminal receives, where a test keeps a console of its own.
    std::function<void(std::string_view)> onTerminalBytes;
    int writeCalls = 0;
    int waits = 0;
    int reads = 0;
    int sleeps = 0;
    int randomsTaken = 0;
    int keyWaits = 0;
    int typedAheadDropped = 0;
    int suspends = 0;
    TerminalMode mode = TerminalMode::quiet;
    std::vector<unsigned> seeds;
    std::vector<std::size_t> beforeRead;   // terminal length as each read began
    std::vector<std::size_t> atKeyWait;    // terminal length as each pause took its key
    std::vector<int> writesAtBlock;        // writeCalls when each wait began

    void write(std::string_view bytes) override;
    void enterMode(TerminalMode newMode) override { mode = newMode; }
    void dropTypedAhead() override { ++typedAheadDropped; }
    Wakeup waitForInput() override;
    Wakeup waitForNextSecond(bool orInput) override;
    bool inputWithin(int) override { return false; }
    // Keys come at once, or not within the time.
    Wakeup waitForInputWithin(int milliseconds) override;
    EditingKeys editingKeys() const override { return {}; }
    int terminatingSignal() const override { return terminated_ ? signalAtTerminate : 0; }
    std::size_t read(char* buffer, std::size_t capacity) override;
    void suspend() override { ++suspends; }
    bool reportsResizes() const override { return outputTty; }
    bool inputIsTerminal() const override { return inputTty; }
    bool outputIsTerminal() const override { return outputTty; }
    bool plainTextOnly() const override { return plainText; }
    std::optional<TerminalSize> terminalSize() const override { return size; }
    std::time_t now() override { return static_cast<std::time_t>(clockMillis / 1000); }
    Generator* scriptedChance() override { return scriptsChance ? this : nullptr; }
    void seed(std::uint32_t seed) override { seeds.push_back(seed); }
    int next() override;

private:
    std::optional<Wakeup> startWaiting();
    bool countKeysArrived_ = false;
    bool terminated_ = false;
};

// Runs one whole game on a fake host that plays the given lines and random numbers.
FakeHost& play(FakeHost& fake);

}  // namespace fizz::testing
