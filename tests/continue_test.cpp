// A game continued from its record: played again unseen, then shown as it was where the
// record ends, and kept on from there.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "game/answers.h"
#include "game/game.h"
#include "game/screens.h"
#include "support/fake_host.h"
#include "support/games.h"
#include "support/screen.h"

namespace fizz {
namespace {

using namespace fizz::testing;

// A game of two days with a refusal (999 bags of sugar cost more than the cash) and an
// answer typed with blanks and a leading zero.
const std::vector<std::string> typedLines{"2\n", "100\n", "999\n", "1\n", " 08 \n", "4\n", "50\n", "1\n", "10\n", "2\n", "25\n"};
const std::vector<int> chance{880, 0, 0, 0, 3, 2, 15, 135, 0};
constexpr std::uint32_t seed = 7;

// Every cell's text and the colours seen, and the cursor, of what the terminal received.
std::string picture(std::string_view bytes) {
    const Screen screen(bytes);
    std::string text;
    for (int row = 0; row < 25; ++row) {
        text.append(screen.row(row)).append("|");
        for (int column = 0; column < 80; ++column) {
            // The foreground of a blank is not seen.
            const char32_t character = screen.characterAt(column, row);
            if (character != 0 && character != U' ') text.append(std::to_string(screen.colorAt(column, row)));
            text.append("/").append(std::to_string(screen.backgroundAt(column, row))).append(" ");
        }
        text.append("\n");
    }
    const auto [column, row] = screen.cursor();
    text.append("cursor ").append(std::to_string(column)).append(",").append(std::to_string(row));
    return text;
}

// Where the player was asked for something: how much of the record was kept by then,
// and the screen.
struct Question {
    std::size_t kept;
    std::string picture;
};

struct Played {
    explicit Played(FakeHost scripted) : host(std::move(scripted)) {}
    FakeHost host;
    Recorder recorder;
    GameResult result;
    std::vector<Question> questions;
};

void playRecorded(Played& played, std::vector<std::string> recorded) {
    FakeHost& host = played.host;
    host.atEveryWait = [&played] {
        if (played.host.mode != TerminalMode::quiet) {
            played.questions.push_back({played.recorder.entries.size(), picture(played.host.terminal)});
        }
    };
    setHost(host);
    played.result = playGame(GamePlan{seed, std::move(recorded), &played.recorder, nullptr});
}

std::size_t answersIn(const std::vector<std::string>& entries) {
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(),
                                                  [](const std::string& entry) { return entry.starts_with("answer "); }));
}

TEST(ContinuedGame, ComesBackAtEveryPointWithTheScreenAsItWasAndKeepsTheRest) {
    Played whole{scriptedGame(typedLines, chance)};
    playRecorded(whole, {});
    const auto& entries = whole.recorder.entries;
    ASSERT_TRUE(whole.result.reachedVerdict);
    ASSERT_EQ(whole.recorder.scores, 1);
    ASSERT_EQ(answersIn(entries), typedLines.size());

    // Cut after every entry but the verdict: the game stopped anywhere before it.
    for (std::size_t cut = 1; cut < entries.size(); ++cut) {
        const std::vector<std::string> recorded(entries.begin(), entries.begin() + static_cast<long>(cut));
        const auto answered = static_cast<long>(answersIn(recorded));
        Played continued{scriptedGame({typedLines.begin() + answered, typedLines.end()}, chance)};
        playRecorded(continued, recorded);

        SCOPED_TRACE("record cut after: " + entries[cut - 1]);
        ASSERT_FALSE(continued.questions.empty());
        // The last time the whole game asked with as much kept: the same question.
        const std::size_t kept = cut + continued.questions.front().kept;
        const auto asked = std::find_if(whole.questions.rbegin(), whole.questions.rend(),
                                        [kept](const Question& question) { return question.kept == kept; });
        ASSERT_NE(asked, whole.questions.rend());
        EXPECT_EQ(continued.questions.front().picture, asked->picture);

        std::vector<std::string> all = recorded;
        all.insert(all.end(), continued.recorder.entries.begin(), continued.recorder.entries.end());
        EXPECT_EQ(all, entries);
        EXPECT_EQ(continued.recorder.scores, 1);
        EXPECT_EQ(continued.result.finalCash, whole.result.finalCash);
    }
}

TEST(ContinuedGame, StoppedDuringTheCountComesBackAtThePauseWithTheWholeCount) {
    Played whole{scriptedGame(typedLines, chance)};
    playRecorded(whole, {});
    const auto& entries = whole.recorder.entries;
    // Up to the first day's price: the count was running.
    const auto price = std::find(entries.begin(), entries.end(), "answer 50");
    ASSERT_NE(price, entries.end());
    Played continued{scriptedGame({typedLines.begin() + 7, typedLines.end()}, chance)};
    playRecorded(continued, {entries.begin(), price + 1});
    ASSERT_FALSE(continued.questions.empty());
    EXPECT_EQ(continued.host.writesAtBlock.at(0), 1);  // nothing before the pause but its screen
    const Screen shown(continued.host.terminal.substr(0, continued.host.atKeyWait.at(0)));
    EXPECT_EQ(shown.row(12), "Sales for the day are:         7");
    EXPECT_EQ(shown.row(14), "Your total income for the day: $3.5");
    EXPECT_EQ(shown.row(16), "Press any key to continue . . .");
}

TEST(ContinuedGame, ARecordThatGoesAnotherWayShowsNothingAndKeepsNothing) {
    Played whole{scriptedGame(typedLines, chance)};
    playRecorded(whole, {});
    const auto& entries = whole.recorder.entries;
    const auto firstDay = std::find_if(entries.begin(), entries.end(), [](const std::string& e) { return e.starts_with("day 1 "); });
    ASSERT_NE(firstDay, entries.end());
    const std::size_t at = static_cast<std::size_t>(firstDay - entries.begin());

    struct Damage {
        std::string what;
        std::size_t index;
        std::string entry;
    };
    const Damage damages[] = {
        {"another cash", at, "day 1 cash 881 prices 10 2 10"},
        {"a word for a number", 0, "answer two"},
        {"a decimal where a whole number is asked", at + 1, "answer 1.5"},
        {"another verdict", entries.size() - 1, "verdict won 1"},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::vector<std::string> recorded = entries;
        recorded[damage.index] = damage.entry;
        Played continued{scriptedGame({}, chance)};
        playRecorded(continued, recorded);
        EXPECT_TRUE(continued.result.disagreed);
        EXPECT_EQ(continued.host.terminal, "");
        EXPECT_TRUE(continued.recorder.entries.empty());
        EXPECT_EQ(continued.recorder.scores, 0);
    }
}

// A recorder whose disk fills after `room` entries: nothing is kept from then on.
struct FillingRecorder final : GameRecorder {
    FillingRecorder(std::size_t room, const std::string& terminal) : room(room), terminal(terminal) {}
    std::size_t room;
    const std::string& terminal;
    std::vector<std::string> entries;
    int scores = 0;
    // How much the terminal had received when the disk filled.
    std::optional<std::size_t> filledAt;
    bool keep(std::string_view entry) override {
        if (!filledAt && entries.size() == room) filledAt = terminal.size();
        if (!filledAt) entries.emplace_back(entry);
        return !filledAt;
    }
    void keepScore(const GameResult&) override { ++scores; }
    std::string unkeptNotice() const override { return filledAt ? std::string(notice) : std::string(); }
    static constexpr std::string_view notice = "This game is not kept (No space left on device); play goes on.";
};

// What the player sees as the game begins to read each answer: the rows of the day's
// screens, the row below them, and the cursor.
struct Seen {
    std::string dayRows;
    std::string rowBelow;
    std::pair<int, int> cursor;
};

struct FilledGame {
    FakeHost host;
    GameResult result;
    std::vector<Seen> atEachRead() const {
        std::vector<Seen> seen;
        for (const std::size_t length : host.beforeRead) {
            const Screen screen(host.terminal.substr(0, length));
            std::string rows;
            for (int row = 0; row <= storeBottomRow; ++row) rows.append(screen.row(row)).append("\n");
            seen.push_back({rows, screen.row(storeBottomRow + 1), screen.cursor()});
        }
        return seen;
    }
};

void playFilling(FilledGame& game, std::size_t room, int& scores, std::optional<std::size_t>& filledAt) {
    FillingRecorder recorder(room, game.host.terminal);
    setHost(game.host);
    game.result = playGame(GamePlan{seed, {}, &recorder, nullptr});
    scores = recorder.scores;
    filledAt = recorder.filledAt;
}

TEST(UnkeptGame, SaysSoAtOnceBelowEachScreenOfADayWhereverTheDiskFillsAndKeepsOneScore) {
    FilledGame whole{scriptedGame(typedLines, chance), {}};
    int scores = 0;
    std::optional<std::size_t> filledAt;
    playFilling(whole, 1000, scores, filledAt);
    ASSERT_FALSE(filledAt);
    const std::vector<Seen> shown = whole.atEachRead();
    // The welcome's two questions come before the first cleared screen, with no row below.
    constexpr std::size_t welcomeReads = 2;
    for (std::size_t room = 0; room <= typedLines.size() + 2; ++room) {
        SCOPED_TRACE("disk full after " + std::to_string(room) + " entries");
        FilledGame filling{scriptedGame(typedLines, chance), {}};
        playFilling(filling, room, scores, filledAt);
        EXPECT_TRUE(filling.result.reachedVerdict);
        EXPECT_EQ(scores, 1);
        ASSERT_TRUE(filledAt);
        const std::vector<Seen> seen = filling.atEachRead();
        ASSERT_EQ(seen.size(), shown.size());
        for (std::size_t read = 0; read < seen.size(); ++read) {
            SCOPED_TRACE("read " + std::to_string(read));
            EXPECT_EQ(seen[read].dayRows, shown[read].dayRows);
            EXPECT_EQ(seen[read].cursor, shown[read].cursor);
            const bool said = filling.host.beforeRead[read] > *filledAt && read >= welcomeReads;
            EXPECT_EQ(seen[read].rowBelow, said ? std::string(FillingRecorder::notice) : shown[read].rowBelow);
        }
    }
}

TEST(UnkeptGame, LeftEarlyNeverSaysItIsKept) {
    // The input ends at the first day's lemons: the game is left.
    const std::vector<std::string> typed(typedLines.begin(), typedLines.begin() + 4);
    const struct {
        std::size_t room;
        bool saysKept;
    } cases[] = {{1000, true}, {3, false}, {0, false}};
    for (const auto& each : cases) {
        SCOPED_TRACE("room for " + std::to_string(each.room) + " entries");
        FilledGame game{scriptedGame(typed, chance), {}};
        int scores = 0;
        std::optional<std::size_t> filledAt;
        playFilling(game, each.room, scores, filledAt);
        EXPECT_EQ(game.host.terminal.find(keptGameLine) != std::string::npos, each.saysKept);
    }
}

// Counts what a watched game shows, and can stop watching after so many steps.
struct CountingWatcher final : Watcher {
    std::map<Beat, int> beats;
    int stopAfter = -1;
    void beat(Beat beat) override {
        ++beats[beat];
        if (--stopAfter == 0) throw StopWatching{};
    }
};

TEST(WatchedGame, ShowsEveryAnswerKeyByKeyAndEveryCountStepAndEndsAtTheVerdict) {
    Played whole{scriptedGame(typedLines, chance)};
    playRecorded(whole, {});
    // The verdict, as the game showed it before its last pause.
    const std::string verdict = Screen(whole.host.terminal.substr(0, whole.host.atKeyWait.back())).row(0);

    FakeHost watching = scriptedGame({}, chance);
    watching.keysToPress = 0;  // nobody presses a key: a replay needs none
    setHost(watching);
    CountingWatcher watcher;
    const GameResult result = playGame(GamePlan{seed, whole.recorder.entries, nullptr, &watcher});
    EXPECT_FALSE(result.disagreed);
    EXPECT_TRUE(result.reachedVerdict);
    EXPECT_EQ(result.finalCash, whole.result.finalCash);
    const Screen shown(watching.terminal);
    EXPECT_EQ(shown.row(0), verdict);
    EXPECT_EQ(shown.row(1), "");  // it ends at the verdict, without the pause
    std::size_t keys = 0;
    for (const auto& line : typedLines) keys += line.size() - 1;
    EXPECT_EQ(watcher.beats[Watcher::Beat::key], static_cast<int>(keys));
    EXPECT_EQ(watcher.beats[Watcher::Beat::answer], static_cast<int>(typedLines.size()));
    EXPECT_EQ(watcher.beats[Watcher::Beat::pause], 2);  // one a day, none at the verdict
    EXPECT_EQ(watcher.beats[Watcher::Beat::countStep], 7 + 1 + 7 + 1);  // 0 to 7 glasses, twice
    EXPECT_EQ(watching.sleeps, 0);
    EXPECT_EQ(watching.keyWaits, 0);
}

// Watched in plain lines, each answer of the record follows its question whole, once, as
// nobody types it and no terminal echoes it: on the question's line, or on a line of its
// own where the player reads a file and the questions stand alone.
TEST(WatchedGame, InPlainLinesShowsEachAnswerOnceAfterItsQuestion) {
    struct Case {
        const char* what;
        bool inputTty, outputTty, plainText;
        const char* expected;
    };
    const Case cases[] = {
        {"plain lines on a terminal", true, true, true,
         "How many days would you like to run the stand for? 2\n"
         "How much would you like to earn in that time? $ 100\n"},
        {"plain lines through pipes", false, false, true,
         "How many days would you like to run the stand for? 2\n"
         "How much would you like to earn in that time? $ 100\n"},
        {"typed at a terminal, read in a file", true, false, false,
         "How many days would you like to run the stand for?\n2\n"
         "How much would you like to earn in that time? $\n100\n"},
    };
    Played whole{scriptedGame(typedLines, chance)};
    playRecorded(whole, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost watching = scriptedGame({}, chance);
        watching.keysToPress = 0;
        watching.inputTty = c.inputTty;
        watching.outputTty = c.outputTty;
        watching.plainText = c.plainText;
        setHost(watching);
        CountingWatcher watcher;
        const GameResult result = playGame(GamePlan{seed, whole.recorder.entries, nullptr, &watcher});
        EXPECT_TRUE(result.reachedVerdict);
        EXPECT_NE(watching.terminal.find(c.expected), std::string::npos) << watching.terminal;
        EXPECT_NE(watching.terminal.find("How many bags of sugar would you like?" + std::string(c.inputTty && !c.outputTty ? "\n" : " ") +
                                         "999\n"),
                  std::string::npos)
            << watching.terminal;
    }
}

TEST(WatchedGame, StopsWhenTheWatcherHasSeenEnough) {
    Played whole{scriptedGame(typedLines, chance)};
    playRecorded(whole, {});
    FakeHost watching = scriptedGame({}, chance);
    setHost(watching);
    CountingWatcher watcher;
    watcher.stopAfter = 5;
    const GameResult result = playGame(GamePlan{seed, whole.recorder.entries, nullptr, &watcher});
    EXPECT_TRUE(result.stoppedWatching);
    EXPECT_FALSE(result.reachedVerdict);
    EXPECT_NE(Screen(watching.terminal).row(3).find("How many days would you like to run the stand for? 2"), std::string::npos);
}

}  // namespace
}  // namespace fizz
