/*
 * Plays the part of the terminal, clock and random number generator for a game under test, from
 * scripts set up in advance. Every write is appended to `terminal`. Every wait goes through
 * startWaiting, which counts it and may end it with the next scripted happening; otherwise the
 * particular wait chooses between input and a tick, and only ticks and timeouts move the fake
 * clock. Reads take text from `typed`, or from `typedDuringCount` right after a count saw keys,
 * and echo it as a terminal would; single-key reads take `keysPressed`. play installs the host and
 * runs one whole game on it.
 */
#include "support/fake_host.h"

#include <algorithm>
#include <cstring>

#include "console/screen_model.h"
#include "game/game.h"

namespace fizz::testing {

void FakeHost::write(std::string_view bytes) {
    ++writeCalls;
    terminal.append(bytes);
    if (onTerminalBytes) onTerminalBytes(bytes);
}

std::optional<Wakeup> FakeHost::startWaiting() {
    ++waits;
    writesAtBlock.push_back(writeCalls);
    if (atEveryWait) atEveryWait();
    // As on a real terminal, once the signal has come every wait ends for it.
    if (terminated_) return Wakeup::terminate;
    // Only the front happening is looked at, so `happenings` must be listed in increasing `atWait`
    // order.
    if (happenings.empty() || happenings.front().atWait != waits) return std::nullopt;
    const Happening happening = happenings.front();
    happenings.pop_front();
    if (happening.newSize) size = happening.newSize;
    if (happening.what == Wakeup::terminate) terminated_ = true;
    return happening.what;
}

Wakeup FakeHost::waitForInput() { return startWaiting().value_or(Wakeup::input); }

Wakeup FakeHost::waitForNextSecond(bool orInput) {
    if (const auto happening = startWaiting()) return *happening;
    // The flag makes the next read take from `typedDuringCount` instead of `typed`, and that read
    // clears it again.
    if (orInput && !typedDuringCount.empty()) {
        countKeysArrived_ = true;
        return Wakeup::input;
    }
    // The check comes before the count: with a budget of 3, three sleeps tick and the fourth
    // throws.
    if (sleepBudget >= 0 && sleeps >= sleepBudget) throw SleepBudgetSpent{};
    ++sleeps;
    // Moves to the next whole second, as a real sleep would: 1'000'000'000'500 becomes
    // 1'000'000'001'000, and a clock already on 1'000'000'000'000 still gains a full 1000.
    clockMillis = (clockMillis / 1000 + 1) * 1000;
    return Wakeup::tick;
}

Wakeup FakeHost::waitForInputWithin(int milliseconds) {
    if (const auto happening = startWaiting()) return *happening;
    // Waiting input ends the wait at once, with no time passing; without it the whole timeout
    // passes.
    if (!typed.empty()) return Wakeup::input;
    clockMillis += milliseconds;
    return Wakeup::tick;
}

std::size_t FakeHost::read(char* buffer, std::size_t capacity) {
    if (mode == TerminalMode::singleKey) {
        atKeyWait.push_back(terminal.size());
        ++keyWaits;
        // Once the presses run out, each read returns 0, which reports that input has ended.
        if (keysToPress <= 0 || capacity == 0) return 0;
        --keysToPress;
        buffer[0] = 'k';
        if (!keysPressed.empty()) {
            buffer[0] = keysPressed.front();
            keysPressed.pop_front();
        }
        return 1;
    }
    beforeRead.push_back(terminal.size());
    ++reads;
    auto& source = countKeysArrived_ ? typedDuringCount : typed;
    countKeysArrived_ = false;
    if (source.empty()) return 0;
    std::string& next = source.front();
    // An entry longer than the buffer is split across reads: "hello\n" with capacity 4 gives
    // "hell" and then "o\n".
    const std::size_t count = std::min(capacity, next.size());
    std::memcpy(buffer, next.data(), count);
    if (inputTty && mode == TerminalMode::lineEditing) {
        const std::string echo = ScreenModel::echoed(std::string_view(next).substr(0, count));
        terminal.append(echo);
        if (onTerminalBytes) onTerminalBytes(echo);
    }
    next.erase(0, count);
    if (next.empty()) source.pop_front();
    return count;
}

int FakeHost::next() {
    ++randomsTaken;
    // The call is still counted, so tests can tell how many numbers the game asked for.
    if (randomNumbers.empty()) return 0;
    const int next = randomNumbers.front();
    randomNumbers.pop_front();
    return next;
}

FakeHost& play(FakeHost& fake) {
    setHost(fake);
    playGame();
    return fake;
}

}  // namespace fizz::testing
