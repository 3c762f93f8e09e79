#include "support/fake_host.h"

#include <algorithm>
#include <cstring>

#include "game/game.h"

namespace fizz::testing {

void FakeHost::write(std::string_view bytes) {
    ++writeCalls;
    terminal.append(bytes);
    if (onTerminalBytes) onTerminalBytes(bytes);
}

std::size_t FakeHost::read(char* buffer, std::size_t capacity) {
    writesAtBlock.push_back(writeCalls);
    beforeRead.push_back(terminal.size());
    ++reads;
    if (typed.empty()) {
        afterEcho.push_back(terminal.size());
        return 0;
    }
    std::string& next = typed.front();
    const std::size_t count = std::min(capacity, next.size());
    std::memcpy(buffer, next.data(), count);
    if (inputTty) {  // the terminal echoes what is typed
        terminal.append(next, 0, count);
        if (onTerminalBytes) onTerminalBytes(std::string_view(next).substr(0, count));
    }
    afterEcho.push_back(terminal.size());
    next.erase(0, count);
    if (next.empty()) typed.pop_front();
    return count;
}

bool FakeHost::waitForKey() {
    writesAtBlock.push_back(writeCalls);
    atKeyWait.push_back(terminal.size());
    ++keyWaits;
    if (keysToPress <= 0) return false;
    --keysToPress;
    return true;
}

void FakeHost::nap() {
    if (napBudget >= 0 && naps >= napBudget) throw NapBudgetSpent{};
    writesAtBlock.push_back(writeCalls);
    ++naps;
    clockMillis += napMillis;
}

int FakeHost::random() {
    ++randomsTaken;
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
