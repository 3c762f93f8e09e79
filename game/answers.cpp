#include "game/answers.h"

#include "console/console.h"
#include "console/input.h"
#include "game/game.h"
#include "game/record.h"
#include "game/screens.h"
#include "rules/numbers.h"

namespace fizz {
namespace {

struct Play {
    std::span<const std::string> recorded;
    std::size_t next = 0;
    GameRecorder* recorder = nullptr;
    bool kept = false;
    Watcher* watcher = nullptr;
    // The screens of the days have begun, each on a cleared screen.
    bool screensCleared = false;
    // The screen shows already that the game goes on unkept.
    bool unkeptShown = false;
};
thread_local Play play;

// The row below the lowest a screen of the game draws on.
constexpr int unkeptNoticeRow = storeBottomRow + 1;

bool recordLasts() { return play.next < play.recorded.size(); }

std::string unkeptNotice() {
    if (!play.recorder) return {};
    const std::string notice = play.recorder->unkeptNotice();
    // One line, never reaching the last column, where the terminal would hold the cursor.
    return notice.empty() ? notice : wrapWords(notice, smallestTerminal.columns - 1).front();
}

// On the row of its own, at once, wherever the game is on the screen of the day.
void showUnkeptNotice() {
    if (!play.screensCleared || play.unkeptShown) return;
    const std::string notice = unkeptNotice();
    if (notice.empty()) return;
    const ScreenModel::Position cursor = screen().cursor();
    const std::uint16_t color = foregroundColor;
    out() << at(0, unkeptNoticeRow) << inColor(fYELLOW) << notice << at(cursor.column, cursor.row) << inColor(color);
    play.unkeptShown = true;
}

bool keep(const std::string& entry) {
    if (!play.recorder) return false;
    if (play.recorder->keep(entry)) return true;
    // What was kept before is of no use now that the game goes on without it.
    play.kept = false;
    showUnkeptNotice();
    return false;
}

void keepAnswer(const std::string& entry) {
    if (keep(entry)) play.kept = true;
}

// The record is played through: the player sees the screen and takes over.
void goLive() { showScreenAgain(); }

// The next answer: the record's while it lasts, shown as it was typed; then one typed now,
// kept before the game goes on.
template <typename Number>
Number answer(std::optional<Number> (*parse)(std::string_view), TypedAnswer<Number> (*read)(int), int endColumn) {
    if (recordLasts()) {
        const auto typed = answerText(play.recorded[play.next]);
        const auto value = typed ? parse(*typed) : std::nullopt;
        if (!value) throw RecordDisagrees{};
        ++play.next;
        if (play.watcher) {
            showAnswer(*typed, endColumn, [] { play.watcher->beat(Watcher::Beat::key); });
            play.watcher->beat(Watcher::Beat::answer);
        } else {
            showAnswer(*typed, endColumn);
        }
        return *value;
    }
    goLive();
    const TypedAnswer<Number> typed = read(endColumn);
    keepAnswer(answerEntry(typed.typed));
    return typed.value;
}

}  // namespace

PlayScope::PlayScope(std::span<const std::string> recorded, GameRecorder* recorder, Watcher* watcher) {
    play = Play{recorded, 0, recorder, recorder != nullptr && progressOf(recorded).answers > 0, watcher};
    if (recordLasts() && !watcher) playUnseen();
}

// Left while still unseen, the game went another way than its record: nothing is shown.
PlayScope::~PlayScope() {
    forgetUnseen();
    play = Play{};
}

std::int32_t answerInteger(int endColumn) { return answer(integerAnswer, readTypedInteger, endColumn); }

double answerDecimal() { return answer(decimalAnswer, readTypedDecimal, toRowEnd); }

void pauseOrPass() {
    if (play.watcher) {
        // Watched again, the game ends at its verdict.
        if (!recordLasts()) return;
        out() << pausePrompt;
        play.watcher->beat(Watcher::Beat::pause);
        out() << '\n';
        return;
    }
    if (!recordLasts()) goLive();
    pause();
}

void checkpoint(const std::string& entry) {
    if (!recordLasts()) {
        keep(entry);
        return;
    }
    if (play.recorded[play.next] != entry) throw RecordDisagrees{};
    ++play.next;
}

void verdictShown(const GameResult& result, const std::string& entry) {
    if (recordLasts()) {
        checkpoint(entry);
        return;
    }
    keep(entry);
    if (play.recorder) play.recorder->keepScore(result);
}

bool onDailyMarket(bool asked, const std::string& entry) {
    if (!recordLasts()) {
        if (asked) keep(entry);
        return asked;
    }
    // Only the first entry can say so; a daily market of another date is another game.
    if (play.next != 0 || !play.recorded[0].starts_with(entry.substr(0, entry.find(' ') + 1))) return false;
    checkpoint(entry);
    return true;
}

bool answerKept() { return play.kept; }

void clearForNextScreen() {
    clearScreen();
    play.screensCleared = true;
    play.unkeptShown = false;
    showUnkeptNotice();
}

void leaveBelowUnkeptNotice() {
    if (play.unkeptShown) leaveOnFreshLine();
}

void sayIfUnkeptAtStart() {
    const std::string notice = unkeptNotice();
    if (!notice.empty()) out() << notice << '\n';
}

bool countStepWatched() {
    if (!play.watcher) return false;
    play.watcher->beat(Watcher::Beat::countStep);
    return true;
}

}  // namespace fizz
