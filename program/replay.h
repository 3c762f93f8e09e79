#pragma once

#include "console/keys.h"
#include "game/answers.h"

namespace fizz {

// Watches a finished game again on the terminal: each answer typed key by key, the count
// much faster than the game plays it. Space pauses and goes on, + and - go faster and
// slower, q (or the end of input) stops.
class TerminalWatcher final : public Watcher {
public:
    void beat(Beat beat) override;

private:
    void take(const Key& key);
    int faster_ = 0;  // each step halves the time taken, or doubles it below 0
    bool paused_ = false;
};

}  // namespace fizz
