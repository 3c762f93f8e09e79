// Game files: their text, read back whole or damaged, and the games kept in a folder.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "game/record.h"
#include "program/game_file.h"
#include "program/kept_games.h"
#include "program/locked_file.h"
#include "program/scores_file.h"

namespace fizz {
namespace {

namespace fs = std::filesystem;

// The seed is the largest std::uint32_t, so the round trip and the damage test below both exercise
// the top of the seed's range.
const GameFileHeader header{"1.0.0", 4294967295u, "glibc rand", "2026-12-15T09:30:00Z"};
// Three answers and one day line. The progress test expects from these three answers, three days,
// day 1 and 1234 in cash, and no verdict.
const std::vector<std::string> entries{"answer 3", "answer 25.5", "day 1 cash 1234 prices 12 20 735", "answer -4"};

// The formatted header followed by every entry with its own line feed, so the text ends on a whole
// line and its size is the expected wholeLength.
std::string wholeFile() {
    std::string text = formatHeader(header);
    for (const auto& entry : entries) text += entry + "\n";
    return text;
}

TEST(GameFile, ReadsBackWhatItWrites) {
    const auto file = parseGameFile(wholeFile());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->header.version, header.version);
    EXPECT_EQ(file->header.seed, header.seed);
    EXPECT_EQ(file->header.generator, header.generator);
    EXPECT_EQ(file->header.started, header.started);
    EXPECT_EQ(file->entries, entries);
    EXPECT_EQ(file->wholeLength, wholeFile().size());
    // The first line, "fizzwhistleton game 1" plus its line feed, is 22 bytes long.
    EXPECT_EQ(formatHeader(header).substr(0, 22), "fizzwhistleton game 1\n");
}

TEST(GameFile, CutAtAnyByteKeepsItsWholeLinesAndNeverHalfAnEntry) {
    const std::string text = wholeFile();
    const std::size_t headerLength = formatHeader(header).size();
    // Every cut shorter than the whole file is tried. Below the header's length nothing is a game
    // file; from there on, the parse keeps only whole lines.
    for (std::size_t length = 0; length < text.size(); ++length) {
        const auto file = parseGameFile(text.substr(0, length));
        if (length < headerLength) {
            EXPECT_FALSE(file) << length;
            continue;
        }
        ASSERT_TRUE(file) << length;
        // wholeLength marks the end of the last complete line. The check at the end of the loop
        // finds the same next line feed from wholeLength and from the cut only when no line feed
        // lies between them.
        const std::string kept = text.substr(0, file->wholeLength);
        EXPECT_TRUE(kept.ends_with('\n')) << length;
        EXPECT_LE(file->wholeLength, length);
        // The entries kept must be exactly the first ones of the original, as many as were parsed.
        // The cast is needed because iterator offsets are signed.
        const std::vector<std::string> whole(entries.begin(), entries.begin() + static_cast<long>(file->entries.size()));
        EXPECT_EQ(file->entries, whole) << length;
        // Only the line being written is lost.
        EXPECT_EQ(text.find('\n', file->wholeLength), text.find('\n', length));
    }
}

TEST(GameFile, RefusesWhatIsNotAGameFileOfItsFormat) {
    std::string text = wholeFile();
    // Each damage changes a single header line: another format number, another kind of file, a
    // seed one past the std::uint32_t range, a negative or missing seed, and misspelt keys.
    const std::pair<std::string, std::string> damages[] = {
        {"fizzwhistleton game 1", "fizzwhistleton game 2"},
        {"fizzwhistleton game 1", "fizzwhistleton scores 1"},
        {"seed 4294967295", "seed 4294967296"},
        {"seed 4294967295", "seed -1"},
        {"seed 4294967295", "seed"},
        {"version 1.0.0", "versions 1.0.0"},
        {"started 2026", "begun 2026"},
    };
    for (const auto& [from, to] : damages) {
        std::string damaged = text;
        // Every from must occur in text: find would return npos, and replace throws
        // std::out_of_range for a position past the end.
        damaged.replace(damaged.find(from), from.size(), to);
        EXPECT_FALSE(parseGameFile(damaged)) << to;
    }
}

TEST(GameFile, ReadsLinesEndedTheWindowsWay) {
    std::string text;
    // Every line feed becomes a carriage return and line feed, and the entries must still come
    // back without the carriage returns.
    for (const char c : wholeFile()) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const auto file = parseGameFile(text);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->entries, entries);
}

TEST(GameFileReader, ReadsTheSameInPiecesOfAnySize) {
    const std::string text = wholeFile() + "answer 7";  // the last line cut short
    // Piece sizes of 1, 2 and 7 split lines at many different places, and the last size takes the
    // whole text at once.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, text.size()}) {
        GameFileReader reader;
        for (std::size_t at = 0; at < text.size(); at += piece) {
            EXPECT_EQ(reader.take(std::string_view(text).substr(at, piece)), GameFileReader::Verdict::reading) << piece;
        }
        // finish drops the final line that has no line feed, so only the four whole entries and
        // the whole file's length remain.
        const auto file = reader.finish();
        ASSERT_TRUE(file) << piece;
        EXPECT_EQ(file->entries, entries) << piece;
        EXPECT_EQ(file->wholeLength, wholeFile().size()) << piece;
    }
}

TEST(GameFileReader, RefusesAsSoonAsItCanBeNoGameFile) {
    using Verdict = GameFileReader::Verdict;
    const std::string header = formatHeader(GameFileHeader{"1.0.0", 1, "glibc rand", "2026-12-15T09:30:00Z"});
    const std::string longest(gameFileLineLimit - 1, '5');  // with its line feed, as long as a line may be
    const struct {
        const char* what;
        std::string text;
        Verdict verdict;
    } cases[] = {
        {"another kind of file", "#!/bin/sh\n", Verdict::notAGameFile},
        {"the first line too long, never ended", std::string(gameFileLineLimit + 1, 'f'), Verdict::notAGameFile},
        {"a line as long as one may be", header + longest + "\n", Verdict::reading},
        {"a line one byte longer", header + longest + "5\n", Verdict::tooLarge},
        {"an entry too long, never ended", header + std::string(gameFileLineLimit + 1, 'a'), Verdict::tooLarge},
    };
    for (const auto& c : cases) {
        GameFileReader reader;
        EXPECT_EQ(reader.take(c.text), c.verdict) << c.what;
        // Once refused, nothing more is taken, and there is no game.
        if (c.verdict != Verdict::reading) {
            // Even a valid header offered after the refusal gets the same verdict, so the refusal
            // sticks.
            EXPECT_EQ(reader.take(header), c.verdict) << c.what;
            EXPECT_FALSE(reader.finish()) << c.what;
        }
    }
}

TEST(GameFileReader, TakesUpToTheSizeLimitAndNoMore) {
    using Verdict = GameFileReader::Verdict;
    const std::string header = formatHeader(GameFileHeader{"1.0.0", 1, "glibc rand", "2026-12-15T09:30:00Z"});
    GameFileReader reader;
    ASSERT_EQ(reader.take(header), Verdict::reading);
    std::size_t length = header.size();
    // Each block is "answer " (7 bytes), 65536 digits and a line feed, 65544 bytes in all, and
    // blocks are added only while the total stays within the limit.
    const std::string block = "answer " + std::string(64 * 1024, '1') + "\n";
    while (length + block.size() <= gameFileSizeLimit) {
        ASSERT_EQ(reader.take(block), Verdict::reading) << length;
        length += block.size();
    }
    // Exactly at the limit it is still a game file; one byte past, it is refused.
    const std::string fill(gameFileSizeLimit - length - 1, ' ');
    EXPECT_EQ(reader.take(fill + "\n"), Verdict::reading);
    EXPECT_EQ(reader.take("a"), Verdict::tooLarge);
    EXPECT_FALSE(reader.finish());
}

TEST(RecordEntries, AnswersAreKeptAsTyped) {
    // Answers keep leading zeros, spaces, signs, exponents, text that is no number, and even an
    // empty answer, exactly as typed.
    for (const char* typed : {"5", "  05 ", "25.50", "-0", "1e3", "x", ""}) {
        EXPECT_EQ(answerText(answerEntry(typed)), typed);
    }
    EXPECT_EQ(answerEntry("25.50"), "answer 25.50");
    // Anything that is not "answer " followed by text gives no answer, even the bare word
    // "answer".
    for (const char* entry : {"answer", "answers 1", "day 1 cash 0 prices 1 2 3", "verdict won 5"}) {
        EXPECT_FALSE(answerText(entry)) << entry;
    }
}

TEST(RecordEntries, ProgressSaysHowFarTheGameWent) {
    const std::vector<std::string> none;
    EXPECT_EQ(progressOf(none).answers, 0);
    const Progress begun = progressOf(entries);
    EXPECT_EQ(begun.answers, 3);
    EXPECT_EQ(begun.numDays, 3);
    EXPECT_EQ(begun.day, 1);
    EXPECT_EQ(begun.cash, 1234);
    EXPECT_FALSE(begun.finished);
    std::vector<std::string> over = entries;
    // A verdict entry marks the game finished, and the endedEntry put in its place marks it ended
    // instead.
    over.push_back(verdictEntry(true, 2600));
    EXPECT_TRUE(progressOf(over).finished);
    over.back() = std::string(endedEntry);
    EXPECT_TRUE(progressOf(over).ended);
}

// A folder of kept games of the test's own.
class KeptGames : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test's name make the folder unique, so runs and tests do not
        // share files; removing it first clears anything left behind by an earlier run.
        folder = fs::temp_directory_path() / ("fizz-kept-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Starts a kept game in the folder and keeps each entry, expecting each step to succeed. It
    // may return null, which is why the callers assert on the result.
    std::unique_ptr<KeptGame> start(std::uint32_t seed, std::time_t when, const std::vector<std::string>& kept) {
        std::string problem;
        auto game = startKeptGame(folder.string(), seed, when, problem);
        EXPECT_TRUE(game) << problem;
        if (game) {
            for (const auto& entry : kept) EXPECT_TRUE(game->keep(entry));
        }
        return game;
    }
    static std::string contents(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path folder;
};

TEST_F(KeptGames, EachEntryIsInTheFileAsSoonAsItIsKept) {
    auto game = start(42, 1'800'000'000, entries);
    ASSERT_TRUE(game);
    // The game is still held while the file is read, so each entry is already written when keep
    // returns.
    const auto file = parseGameFile(contents(game->path()));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->header.seed, 42u);
    // 1'800'000'000 seconds since the epoch is expected as 2027-01-15T08:00:00Z in UTC.
    EXPECT_EQ(file->header.started, "2027-01-15T08:00:00Z");
    EXPECT_EQ(file->header.generator, "glibc rand") << "every new game is dealt by one generator";
    EXPECT_EQ(file->entries, entries);
}

TEST_F(KeptGames, OffersTheNewestUnfinishedGameThatNobodyHolds) {
    // Five games, each begun later than the one before: two with answers that are waiting, one
    // with no answer, one finished and one ended.
    auto older = start(1, 1'800'000'000, entries);
    auto newer = start(2, 1'800'000'100, entries);
    auto noAnswer = start(3, 1'800'000'200, {});
    auto finished = start(4, 1'800'000'300, {"answer 1", verdictEntry(false, 0)});
    auto ended = start(5, 1'800'000'400, {"answer 1", std::string(endedEntry)});
    ASSERT_TRUE(older && newer && noAnswer && finished && ended);
    // While each is held by the copy playing it, none is offered.
    EXPECT_FALSE(takeWaitingGame(folder.string()));
    // Releasing the game with no answer, the finished game and the ended game still offers
    // nothing, because none of them can be continued.
    noAnswer.reset();
    finished.reset();
    ended.reset();
    EXPECT_FALSE(takeWaitingGame(folder.string()));

    newer.reset();
    // The newest game nobody holds is seed 2, and taking it makes this copy hold it.
    auto offered = takeWaitingGame(folder.string());
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->header().seed, 2u);
    EXPECT_EQ(offered->entries(), entries);
    // The day and the day count come from the day line and the first answer, and 1234 cents shows
    // as $12.34.
    EXPECT_EQ(waitingGameQuestion(*offered), "An unfinished game is waiting: day 1 of 3, $12.34 in cash. Continue it? (y/n)");
    // Now this copy holds it: another is offered the older game.
    older.reset();
    auto second = takeWaitingGame(folder.string());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->header().seed, 1u);

    // Ended for good, it is never offered again.
    endForGood(*offered);
    offered.reset();
    second.reset();
    auto last = takeWaitingGame(folder.string());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->header().seed, 1u);
}

TEST_F(KeptGames, GivenASeedOnlyAGameOfThatSeedIsOffered) {
    // The returned pointers are dropped at once, which releases both games so they can be offered.
    start(7, 1'800'000'000, entries);
    start(8, 1'800'000'100, entries);
    const struct {
        std::optional<std::uint32_t> seed;
        std::optional<std::uint32_t> offered;
    } cases[] = {{7, 7}, {8, 8}, {9, std::nullopt}, {std::nullopt, 8}};
    for (const auto& wanted : cases) {
        // offered is released at the end of each iteration, so every case searches the same two
        // waiting games. With no seed given, the newest game, seed 8, is expected.
        const auto offered = takeWaitingGame(folder.string(), wanted.seed);
        EXPECT_EQ(offered ? std::optional<std::uint32_t>(offered->header().seed) : std::nullopt, wanted.offered)
            << "seed " << wanted.seed.value_or(0);
    }
}

TEST_F(KeptGames, AFileCutShortContinuesFromItsLastWholeAnswer) {
    std::string path;
    {
        auto game = start(9, 1'800'000'000, entries);
        ASSERT_TRUE(game);
        path = game->path();
    }
    const std::string whole = contents(path);
    // Dropping the last byte removes the line feed of "answer -4", leaving a partial line that is
    // not read as an entry.
    fs::resize_file(path, whole.size() - 1);
    auto offered = takeWaitingGame(folder.string());
    ASSERT_TRUE(offered);
    const std::vector<std::string> left(entries.begin(), entries.end() - 1);
    EXPECT_EQ(offered->entries(), left);
    // What is kept next starts a line of its own.
    ASSERT_TRUE(offered->keep("answer 7"));
    // The new entry must come back as an entry of its own, so the partial line did not swallow it.
    const auto file = parseGameFile(contents(path));
    ASSERT_TRUE(file);
    std::vector<std::string> expected = left;
    expected.push_back("answer 7");
    EXPECT_EQ(file->entries, expected);
}

TEST_F(KeptGames, TheWaitingQuestionBeforeTheFirstDay) {
    // Only one answer and no day line yet, so the question can name no day and no cash.
    auto game = start(9, 1'800'000'000, {"answer 10"});
    ASSERT_TRUE(game);
    game.reset();
    auto offered = takeWaitingGame(folder.string());
    ASSERT_TRUE(offered);
    EXPECT_EQ(waitingGameQuestion(*offered), "An unfinished game is waiting: its first day not yet begun. Continue it? (y/n)");
}

TEST_F(KeptGames, TwoGamesBegunInTheSameSecondWithOneSeedAreBothKept) {
    auto first = start(5, 1'800'000'000, entries);
    auto second = start(5, 1'800'000'000, {"answer 1"});
    ASSERT_TRUE(first && second);
    // The same seed and the same second still give two different files.
    EXPECT_NE(first->path(), second->path());
}

TEST_F(KeptGames, AGameSetAsideIsKeptUnderAnotherNameAndNotOffered) {
    auto game = start(9, 1'800'000'000, entries);
    ASSERT_TRUE(game);
    const std::string path = game->path();
    // setAside takes the game and returns the new name relative to the folder: the old path is
    // gone and the entries are kept under that name.
    const std::string aside = setAside(std::move(game));
    EXPECT_NE(aside, fs::path(path).filename());
    EXPECT_FALSE(fs::exists(path));
    const auto file = parseGameFile(contents(folder / aside));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->entries, entries);
    EXPECT_FALSE(takeWaitingGame(folder.string()));
}

TEST_F(KeptGames, AFileWithoutAnAnswerIsTakenAwayOnceNobodyHoldsIt) {
    auto held = start(1, 1'800'000'000, {});
    auto left = start(2, 1'800'000'100, {});
    ASSERT_TRUE(held && left);
    const std::string heldPath = held->path();
    const std::string leftPath = left->path();
    left.reset();  // as by a copy of the game that died before its first answer
    // The search removes the unheld file that has no answer and offers nothing; the held file is
    // left alone.
    EXPECT_FALSE(takeWaitingGame(folder.string()));
    EXPECT_FALSE(fs::exists(leftPath));
    EXPECT_TRUE(fs::exists(heldPath));
}

// A file read whole under its lock is read only up to a limit: one another program keeps
// writing to, or a huge one put in a game's place, is refused, not read on and on.
TEST_F(KeptGames, AFileReadWholeIsRefusedPastItsLimit) {
    const std::string path = (folder / "file").string();
    // makeFoldersFor gives a problem only on failure, so false means the folders exist.
    ASSERT_FALSE(makeFoldersFor(path));
    const std::size_t limit = 20'000;  // more than two of the pieces a file is read in
    // Sizes around the limit: empty, one under, exactly at it, one over, and three times over.
    // Only sizes above the limit fail, and anything accepted must be read in full.
    for (const std::size_t size : {std::size_t{0}, limit - 1, limit, limit + 1, 3 * limit}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(size, 'x');
        std::string problem;
        auto file = LockedFile::open(path, LockedFile::Opening::existing, problem);
        ASSERT_TRUE(file) << problem;
        std::string read;
        const auto failure = file->readAll(read, limit);
        EXPECT_EQ(failure.has_value(), size > limit) << size << " bytes";
        if (!failure) {
            EXPECT_EQ(read.size(), size);
        }
    }
}

#ifdef __linux__
// The files of the process may not grow beyond `limit` bytes while it lives.
class FileSizeLimit {
public:
    // Lowers only the soft limit on file size and keeps the old limits to put back on destruction.
    // Copying is deleted so they are restored exactly once.
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limited = before_;
        limited.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
};

std::size_t gameFilesIn(const fs::path& folder) {
    std::size_t count = 0;
    // The bool from the comparison adds 1 for each entry whose extension is .game and 0 otherwise.
    for (const auto& entry : fs::directory_iterator(folder)) count += entry.path().extension() == ".game";
    return count;
}

TEST_F(KeptGames, AGameThatOutgrowsTheLimitOnFileSizesGoesOnUnkeptAndIsNeverOfferedAgain) {
    // The size of the header a new game would write, with the program's version and the dealing
    // generator, for seed 9 at the time used below.
    const std::size_t headerSize = formatHeader(GameFileHeader{FIZZ_VERSION, 9, std::string(dealingGenerator), "2027-01-15T08:00:00Z"}).size();
    const std::string notice = "This game is not kept (File too large); play goes on.";
    ASSERT_TRUE(fs::create_directories(folder));
    // Not even its header fits: no game, and no empty file left behind.
    {
        // A limit of 0 lets no byte be written.
        const FileSizeLimit limit(0);
        std::string problem;
        EXPECT_FALSE(startKeptGame(folder.string(), 9, 1'800'000'000, problem));
        EXPECT_TRUE(problem.ends_with(": File too large")) << problem;
        EXPECT_EQ(unkeptNoticeFor(problem), notice);
    }
    EXPECT_EQ(gameFilesIn(folder), 0u);
    // The header and two entries fit: the third fails, and the game keeps nothing more.
    const std::size_t room = headerSize + entries[0].size() + entries[1].size() + 2;
    std::unique_ptr<KeptGame> game;
    {
        const FileSizeLimit limit(room);
        std::string problem;
        game = startKeptGame(folder.string(), 9, 1'800'000'000, problem);
        ASSERT_TRUE(game) << problem;
        EXPECT_TRUE(game->keep(entries[0]));
        EXPECT_TRUE(game->keep(entries[1]));
        EXPECT_EQ(game->unkeptNotice(), "");
        EXPECT_FALSE(game->keep(entries[2]));
    }
    // The old limit is back here, yet keep still fails: after one failure the game keeps nothing
    // more.
    EXPECT_FALSE(game->keep(entries[3]));
    ASSERT_TRUE(game->problem());
    EXPECT_TRUE(game->problem()->ends_with(": File too large")) << *game->problem();
    EXPECT_EQ(game->unkeptNotice(), notice);
    // The failed game's file is not left in the folder, and after release no game is offered.
    EXPECT_EQ(gameFilesIn(folder), 0u);
    game.reset();
    EXPECT_FALSE(takeWaitingGame(folder.string()));
}

TEST_F(KeptGames, AScoreThatDoesNotFitLeavesTheScoresFileAsItWas) {
    const std::string scores = (folder / "scores").string();
    ASSERT_FALSE(makeFoldersFor(scores));
    const std::string before = "2026-12-15T09:30:00Z seed=1 days=1 goal=1 start=1000 final=1000 won\n";
    std::ofstream(scores) << before;
    {
        // Room for only ten more bytes, while the line appended is as long as the whole file, so
        // the append cannot fit.
        const FileSizeLimit limit(before.size() + 10);
        const auto failure = appendScoreLine(scores, before);
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->ends_with(": File too large")) << *failure;
    }
    // The scores file must be unchanged, with no partial line left in it.
    EXPECT_EQ(contents(scores), before);
}

// Whether this thread of the process is blocked in the call to fcntl.
bool waitsInFcntl(pid_t thread) {
    // The first field of this file is the number of the system call the thread is blocked in. When
    // it cannot be read as a number the function returns false.
    std::ifstream call("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    return call >> number && number == SYS_fcntl;
}

TEST_F(KeptGames, AScoreWaitsForTheLockOfTheScoresFileAndStartsALineOfItsOwn) {
    const std::string scores = (folder / "state" / "scores").string();
    ASSERT_FALSE(makeFoldersFor(scores));
    std::ofstream(scores) << "a line cut short";
    std::string problem;
    auto holder = LockedFile::open(scores, LockedFile::Opening::existing, problem);
    ASSERT_TRUE(holder) << problem;

    // 0 until the thread has written its id, so the loop below does not look up a thread before it
    // is known.
    std::atomic<pid_t> appender = 0;
    std::atomic<bool> done = false;
    std::optional<std::string> failure;
    std::thread adding([&] {
        appender = static_cast<pid_t>(::syscall(SYS_gettid));
        failure = appendScoreLine(scores, "the score\n");
        done = true;
    });
    while (!done && (appender == 0 || !waitsInFcntl(appender))) std::this_thread::yield();
    EXPECT_FALSE(done) << "the score did not wait for the lock";
    // While the lock is held, nothing may be added.
    EXPECT_EQ(contents(scores), "a line cut short");
    holder.reset();
    adding.join();
    EXPECT_FALSE(failure) << *failure;
    // The file did not end with a line feed, so one is written before the score.
    EXPECT_EQ(contents(scores), "a line cut short\nthe score\n");
}
#endif

TEST_F(KeptGames, TheLastFinishedGameIsTheOneThatFinishedLast) {
    // With no files at all, there is no finished game.
    EXPECT_FALSE(lastFinishedGame(folder.string()));
    auto a = start(1, 1'800'000'000, {"answer 1", verdictEntry(true, 5)});
    auto b = start(2, 1'800'000'100, {"answer 1", verdictEntry(false, 5)});
    auto c = start(3, 1'800'000'200, {"answer 1"});
    const std::string aPath = a->path();
    const std::string bPath = b->path();
    a.reset();
    b.reset();
    c.reset();
    const auto now = fs::file_time_type::clock::now();
    // Modification times decide, not start times, and the unfinished game c is never a candidate.
    fs::last_write_time(aPath, now - std::chrono::hours(2));
    fs::last_write_time(bPath, now - std::chrono::hours(1));
    EXPECT_EQ(lastFinishedGame(folder.string()), bPath);
    // The game begun first, continued and finished since, is the one finished last.
    fs::last_write_time(aPath, now);
    EXPECT_EQ(lastFinishedGame(folder.string()), aPath);
}

TEST_F(KeptGames, OfTwoGamesBegunInTheSameSecondTheSecondCopyIsTheNewer) {
    auto first = start(5, 1'800'000'000, {"answer 1"});
    auto second = start(5, 1'800'000'000, {"answer 2"});
    auto earlier = start(5, 1'799'999'999, {"answer 3"});
    ASSERT_TRUE(first && second && earlier);
    first.reset();
    second.reset();
    earlier.reset();
    std::vector<std::string> offered;
    // Each game taken is kept held in this vector, so every call offers a different game until
    // none is left.
    std::vector<std::unique_ptr<KeptGame>> held;
    while (auto game = takeWaitingGame(folder.string())) {
        offered.push_back(game->entries().front());
        held.push_back(std::move(game));
    }
    // Among games of the same second the one created later counts as newer, and the game from the
    // second before comes last.
    EXPECT_EQ(offered, (std::vector<std::string>{"answer 2", "answer 1", "answer 3"}));
}

TEST_F(KeptGames, FilesThatAreNoGameArePassedOverWithoutAWait) {
    auto waiting = start(9, 1'800'000'000, entries);
    ASSERT_TRUE(waiting);
    const std::string waitingPath = waiting->path();
    waiting.reset();
    // These names sort after the real game, so each decoy would be looked at first if it were a
    // candidate.
    const std::string newest = "20991231T235959Z-1";
#ifndef _WIN32
    // A named pipe and a link to /dev/zero: opening or reading either of them could block or never
    // end.
    ASSERT_EQ(::mkfifo((folder / (newest + "-fifo.game")).c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / (newest + "-zero.game"));
#endif
    fs::create_directory(folder / (newest + "-folder.game"));
    {
        std::ofstream huge(folder / (newest + "-huge.game"), std::ios::binary);
        std::string header = formatHeader(GameFileHeader{"1.0.0", 1, "glibc rand", "2099-12-31T23:59:59Z"});
        huge << header << "answer 1\n";
        const std::string line = "answer " + std::string(64 * 1024, '1') + "\n";
        // Lines are written until the file is past gameFileSizeLimit.
        for (std::size_t written = 0; written <= gameFileSizeLimit; written += line.size()) huge << line;
    }
    std::ofstream(folder / (newest + "-text.game")) << "not a game\n";
    auto expected = waitingPath;
#ifndef _WIN32
    // A link to a game file is a game file.
    expected = (folder / (newest + "-link.game")).string();
    // The link also carries the newest name and leads to a real game, so it is what is offered.
    fs::create_symlink(waitingPath, expected);
#endif

    auto offered = takeWaitingGame(folder.string());
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->path(), expected);
    EXPECT_EQ(offered->entries(), entries);
    offered.reset();
    // The waiting game is unfinished and every decoy is skipped, so there is no finished game
    // either.
    EXPECT_FALSE(lastFinishedGame(folder.string()));
}

TEST_F(KeptGames, EachScoreLeadsToTheFileOfItsGame) {
    // Two games of one seed that ended alike, an hour apart, and another seed's.
    auto older = start(7, 1'800'000'000, {"answer 1", "day 1 cash 1500 prices 1 2 3", verdictEntry(true, 1600)});
    auto newer = start(7, 1'800'003'600, {"answer 1", "day 1 cash 1500 prices 1 2 3", verdictEntry(true, 1600)});
    auto other = start(8, 1'800'000'000, {"answer 2", "day 1 cash 1200 prices 1 2 3", verdictEntry(false, 900)});
    auto unfinished = start(9, 1'800'000'000, {"answer 1", "day 1 cash 1500 prices 1 2 3"});
    ASSERT_TRUE(older && newer && other && unfinished);
    // olderScore ends at 08:10, before the newer game began at 09:00, so it can only lead to the
    // older game. newerScore ends after both began and is expected to lead to the newer one.
    const ScoreRecord olderScore{"2027-01-15T08:10:00Z", 7, 1, 0, 1500, 1600, true, ""};
    ScoreRecord newerScore = olderScore;
    newerScore.ended = "2027-01-15T09:10:00Z";
    const ScoreRecord otherScore{"2027-01-15T08:10:00Z", 8, 2, 0, 1200, 900, false, ""};
    // Each of these copies differs from the seed 8 game in one field, so none may lead to a file.
    ScoreRecord wrongCash = otherScore;
    wrongCash.finalCash = 901;
    ScoreRecord wrongDays = otherScore;
    wrongDays.days = 3;
    ScoreRecord wrongStart = otherScore;
    wrongStart.startCash = 1201;
    ScoreRecord won = otherScore;
    won.won = true;
    const ScoreRecord unfinishedScore{"2027-01-15T08:10:00Z", 9, 1, 0, 1500, 1500, false, ""};
    // This record ends a second before the seed 8 game began.
    ScoreRecord beforeItBegan = otherScore;
    beforeItBegan.ended = "2027-01-15T07:59:59Z";
    const ScoreRecord records[] = {olderScore, newerScore, otherScore, wrongCash,      wrongDays,
                                   wrongStart, won,        unfinishedScore, beforeItBegan};
    const std::vector<std::optional<std::string>> expected{older->path(), newer->path(), other->path(), std::nullopt,
                                                           std::nullopt,  std::nullopt,  std::nullopt,  std::nullopt,
                                                           std::nullopt};
    older.reset();
    newer.reset();
    other.reset();
    unfinished.reset();
    EXPECT_EQ(filesOfScores(folder.string(), records), expected);
}

TEST_F(KeptGames, TheLastGamePlayedIsTheOneWrittenLastFinishedOrNot) {
    EXPECT_FALSE(lastPlayedGame(folder.string()));
    auto earlier = start(1, 1'800'000'000, {"answer 1"});
    auto later = start(2, 1'800'000'100, {"answer 1", verdictEntry(true, 5)});
    const std::string earlierPath = earlier->path();
    const std::string laterPath = later->path();
    // now is taken from the file's own time, so the times set below follow the file clock.
    const auto now = fs::last_write_time(laterPath);
    // The game begun first was continued, and written, after the other.
    fs::last_write_time(laterPath, now - std::chrono::hours(2));
    fs::last_write_time(earlierPath, now - std::chrono::hours(1));
    EXPECT_EQ(lastPlayedGame(folder.string()), earlierPath);
    fs::last_write_time(laterPath, now);
    EXPECT_EQ(lastPlayedGame(folder.string()), laterPath);
    // A game set aside is not played any more.
    const std::string aside = setAside(std::move(later));
    // After later is set aside, the earlier game is the only one left to report.
    EXPECT_EQ(lastPlayedGame(folder.string()), earlierPath) << aside;
}

}  // namespace
}  // namespace fizz
