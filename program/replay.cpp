#include "program/replay.h"

#include <chrono>

#include "console/console.h"
#include "console/input.h"

namespace fizz {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int fastest = 4;
constexpr int slowest = -3;

// How long each step stays on the screen at the speed the replay starts with.
std::chrono::milliseconds timeFor(Watcher::Beat beat) {
    switch (beat) {
        case Watcher::Beat::key: return std::chrono::milliseconds(90);
        case Watcher::Beat::answer: return std::chrono::milliseconds(400);
        case Watcher::Beat::countStep: return std::chrono::milliseconds(60);
        case Watcher::Beat::pause: return std::chrono::milliseconds(1200);
    }
    return {};
}

}  // namespace

void TerminalWatcher::take(const Key& key) {
    if (key.kind == Key::Kind::endOfInput || key.text == "q" || key.text == "Q") throw StopWatching{};
    if (key.text == " ") paused_ = !paused_;
    if ((key.text == "+" || key.text == "=") && faster_ < fastest) ++faster_;
    if (key.text == "-" && faster_ > slowest) --faster_;
}

void TerminalWatcher::beat(Beat beat) {
    if (!watched()) return;
    auto wanted = timeFor(beat);
    wanted = faster_ >= 0 ? wanted / (1 << faster_) : wanted * (1 << -faster_);
    const auto until = Clock::now() + wanted;
    try {
        for (;;) {
            flushOutput();
            if (paused_) {
                take(readKey());
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return;
            // A wait like the game's own: Ctrl-Z, a new size and a terminating signal are
            // taken care of in it, and the time left is measured again after it.
            if (awaitInputWithin(static_cast<int>(left.count()))) take(readKey());
        }
    } catch (const EndOfInput&) {
        throw StopWatching{};
    }
}

}  // namespace fizz
