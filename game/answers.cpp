#include "game/answers.h"

#include "console/console.h"
#include "console/input.h"
#include "game/game.h"
#include "game/record.h"

namespace fizz {
namespace {

struct Play {
    std::span<const std::string> recorded;
    std::size_t next = 0;
    GameRecorder* recorder = nullptr;
    bool kept = false;
};
Play play;

bool recordLasts() { return play.next < play.recorded.size(); }

bool keep(const std::string& entry) { return play.recorder && play.recorder->keep(entry); }

void keepAnswer(const std::string& entry) {
    if (keep(entry)) play.kept = true;
}

// The record is played through: the player sees the screen and takes over.
void goLive() { showScreenAgain(); }

// The recorded answer is echoed as the terminal echoed it when it was typed.
template <typename Number>
Number recordedAnswer(const std::optional<Number>& answer, const std::string& entry) {
    if (!answer) throw RecordDisagrees{};
    ++play.next;
    showTyped(entry.substr(entry.find(' ') + 1) + "\n");
    return *answer;
}

}  // namespace

PlayScope::PlayScope(std::span<const std::string> recorded, GameRecorder* recorder) {
    play = Play{recorded, 0, recorder, recorder != nullptr && progressOf(recorded).answers > 0};
    if (recordLasts()) playUnseen();
}

// Left while still unseen, the game went another way than its record: nothing is shown.
PlayScope::~PlayScope() {
    forgetUnseen();
    play = Play{};
}

std::int32_t answerInteger() {
    if (recordLasts()) {
        const std::string& entry = play.recorded[play.next];
        return recordedAnswer(integerAnswer(entry), entry);
    }
    goLive();
    const std::int32_t answer = readInteger();
    keepAnswer(answerEntry(answer));
    return answer;
}

double answerDecimal() {
    if (recordLasts()) {
        const std::string& entry = play.recorded[play.next];
        return recordedAnswer(decimalAnswer(entry), entry);
    }
    goLive();
    const double answer = readDecimal();
    keepAnswer(answerEntry(answer));
    return answer;
}

void pauseOrPass() {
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

bool answerKept() { return play.kept; }

}  // namespace fizz
