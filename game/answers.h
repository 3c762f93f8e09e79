#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "console/input.h"

namespace fizz {

class GameRecorder;
struct GameResult;

// Someone watching a finished game again: told of each step the game shows, so that it
// can take its time, and its keys, in between.
class Watcher {
public:
    enum class Beat { key, answer, countStep, pause };
    virtual ~Watcher() = default;
    // Throws StopWatching when the watcher has seen enough.
    virtual void beat(Beat beat) = 0;
};
struct StopWatching {};

// For the length of one game: the record it is played again from first (unseen), and
// where what is played from there on is kept (nowhere when null).
class PlayScope {
public:
    PlayScope(std::span<const std::string> recorded, GameRecorder* recorder, Watcher* watcher);
    ~PlayScope();
    PlayScope(const PlayScope&) = delete;
    PlayScope& operator=(const PlayScope&) = delete;
};

// The game's questions and pauses, with its record. A game continued from its record is
// played again unseen, its answers taken from there, up to the first question or pause
// the record does not reach; there the screen is shown as the game left it, and from
// there on each answer is typed and kept before the game goes on.
// `endColumn`: the column the answer stays left of (console/input.h).
std::int32_t answerInteger(int endColumn = toRowEnd);
double answerDecimal();
// The pause; it passes while the record holds more of the game.
void pauseOrPass();
// A value that a game played again must reach the same way: checked against the record
// while it lasts (RecordDisagrees when it differs), kept after.
void checkpoint(const std::string& entry);
// The verdict is on the screen: kept, with the score, unless the record holds it already.
void verdictShown(const GameResult& result, const std::string& entry);

// Whether the game is on the daily market, whose record entry is given: a new game when
// it was asked for (and the record keeps it), a game played again when its record says so.
bool onDailyMarket(bool asked, const std::string& entry);

// Whether the game so far is worth continuing: an answer of it is kept, and nothing has
// failed to be kept since.
bool answerKept();

// Clears the screen for the next one. While the game goes on unkept, the row below every
// screen of a day says so; the cursor and the colour are left as the clear leaves them.
void clearForNextScreen();
// Once the game is over: what follows it comes below the notice that it is not kept.
void leaveBelowUnkeptNotice();
// Before the first screen is cleared the game has no row of its own: a game that cannot
// be kept says so on a line above its welcome.
void sayIfUnkeptAtStart();

// A step of the count, when a game is watched again; false otherwise.
bool countStepWatched();

// A game played again went another way than its record.
struct RecordDisagrees {};

}  // namespace fizz
