// Feeds arbitrary bytes to a whole game as the player's typing, with scripted random
// numbers and a clock that does not wait. The first byte chooses whether input and
// output are terminals, and whether, and from which wait on, the game is stopped and
// continued and its terminal made too small and large again; the rest is typed, one
// line per read: answers, editing keys and key sequences alike.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "console/input.h"
#include "game/game.h"
#include "support/fake_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fizz::testing::FakeHost;
    FakeHost fake;
    if (size > 0) {
        fake.inputTty = (data[0] & 1) != 0;
        fake.outputTty = (data[0] & 2) != 0;
        if ((data[0] & 4) != 0) {
            const int from = 1 + (data[0] >> 3);
            fake.happenings = {{from, fizz::Wakeup::suspend},
                               {from + 1, fizz::Wakeup::resize, fizz::TerminalSize{60, 15}},
                               {from + 2, fizz::Wakeup::resize, fizz::TerminalSize{80, 25}},
                               {from + 3, fizz::Wakeup::resume}};
        }
        ++data;
        --size;
    }
    const std::string typed(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start < typed.size();) {
        const std::size_t end = typed.find('\n', start);
        const std::size_t length = end == std::string::npos ? typed.size() - start : end + 1 - start;
        fake.typed.push_back(typed.substr(start, length));
        start += length;
    }
    std::minstd_rand chance(static_cast<unsigned>(size));
    for (int i = 0; i < 4096; ++i) fake.randomNumbers.push_back(static_cast<int>(chance() % 32768));
    // A day's count can rightly last longer than any fuzzing run can wait.
    fake.sleepBudget = 20'000;

    fizz::setHost(fake);
    try {
        fizz::playGame();
    } catch (const fizz::testing::SleepBudgetSpent&) {
        return 0;
    }
    // The game ends early only when everything typed has been read, or at a terminal by
    // Ctrl-D; otherwise it has played to its verdict.
    const bool reachedVerdict = fake.terminal.find("Your goal was $") != std::string::npos;
    const bool endOfInputTyped = fake.inputTty && typed.find('\x04') != std::string::npos;
    if (!fake.typed.empty() && !reachedVerdict && !endOfInputTyped) __builtin_trap();
    return 0;
}
