// Chance: the generators a game file can name, dealt alike on every platform; games of
// each played again from their files; games played unseen side by side in threads.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "game/chance.h"
#include "game/game.h"
#include "program/game_file.h"
#include "program/ledger.h"
#include "program/read_game_file.h"
#include "support/fake_host.h"
#include "support/games.h"

namespace fizz {
namespace {

using namespace fizz::testing;

// The seeds that reach the corners of the seeding: 0 (taken as 1), the date of a daily
// market, and the seeds that start as negative words.
const std::uint32_t seedsToCompare[] = {0, 1, 42, 20261215, 2147483648u, 4294967295u};

#if defined(__GLIBC__) || defined(_WIN32)
// Here the C library's own rand() is one of the generators the game carries: the copy must
// draw exactly its numbers, seed for seed.
TEST(Chance, TheCarriedCopyDrawsWhatTheCLibraryDraws) {
#if defined(__GLIBC__)
    GlibcRand carried;
#else
    MsvcrtRand carried;
#endif
    for (const std::uint32_t seed : seedsToCompare) {
        carried.seed(seed);
        std::srand(seed);
        for (int draw = 0; draw < 10'000'000; ++draw) {
            const int library = std::rand();
            const int copy = carried.next();
            if (copy != library) {
                FAIL() << "seed " << seed << ", draw " << draw << ": the library drew " << library << ", the copy " << copy;
            }
        }
    }
}
#endif

// The first cash each platform dealt for seed 42 before they dealt alike: $11.66 on Linux,
// $15.60 in the page, $11.75 on Windows. Old files of each play on with their own.
TEST(Chance, EachGeneratorDealsWhatItsPlatformDealt) {
    struct Case {
        std::string_view name;
        int firstCash;
        int largest;  // the largest number it can draw
    };
    for (const Case& known : {Case{"glibc rand", 1166, 2147483647}, Case{"libc rand", 1560, 2147483647},
                              Case{"msvcrt rand", 1175, 32767}}) {
        SCOPED_TRACE(std::string(known.name));
        ASSERT_TRUE(carriesGenerator(known.name));
        const auto generator = generatorNamed(known.name, Sharing::ownCopy);
        ASSERT_TRUE(generator);
        generator->seed(42);
        EXPECT_EQ(generator->next() % 1000 + 1000, known.firstCash);
        int largest = 0;
        for (int draw = 0; draw < 100'000; ++draw) {
            const int drawn = generator->next();
            ASSERT_GE(drawn, 0);
            largest = std::max(largest, drawn);
        }
        EXPECT_LE(largest, known.largest);
        EXPECT_GT(largest, known.largest / 2) << "numbers over the whole range";
    }
    for (const std::string_view unknown : {"darwin rand", "", "glibc rand ", "GLIBC RAND"}) {
        EXPECT_FALSE(carriesGenerator(unknown)) << unknown;
        EXPECT_EQ(generatorNamed(unknown, Sharing::ownCopy), nullptr) << unknown;
    }
}

// The first day a seed deals, as the game records it, the same on every platform this
// suite runs on: the Linux builds, the libc++ build and the Windows build under Wine.
TEST(Chance, ASeedDealsTheSameFirstDayEverywhere) {
    const std::pair<std::uint32_t, std::string_view> firstDays[] = {
        {0, "day 1 cash 1383 prices 715 7 16"},  // 0 is taken as 1
        {1, "day 1 cash 1383 prices 715 7 16"},
        {42, "day 1 cash 1166 prices 741 11 30"},
        {20261215, "day 1 cash 1125 prices 884 6 43"},  // the daily market of 15 December 2026
        {4294967295u, "day 1 cash 1627 prices 753 29 30"},
    };
    for (const auto& [seed, firstDay] : firstDays) {
        FakeHost host;
        host.scriptsChance = false;
        host.typed = {"1\n", "10\n"};
        setHost(host);
        Recorder recorder;
        playGame(GamePlan{seed, {}, &recorder, nullptr});
        ASSERT_EQ(recorder.entries.size(), 3u) << seed;
        EXPECT_EQ(recorder.entries[2], firstDay) << "seed " << seed;
    }
}

// A game's own copy leaves the C library's generator alone, and a game played where the
// library is the dealing generator draws from it.
TEST(Chance, OnlyTheProgramsOneGameDrawsFromTheCLibrary) {
    const auto own = generatorNamed(dealingGenerator, Sharing::ownCopy);
    std::srand(7);
    const int untouched = std::rand();
    std::srand(7);
    own->seed(9);
    own->next();
    EXPECT_EQ(std::rand(), untouched) << "a copy of its own drew from the library";
#if defined(__GLIBC__)
    const auto platform = generatorNamed(dealingGenerator, Sharing::platformWhereSame);
    platform->seed(42);
    GlibcRand copy;
    copy.seed(42);
    EXPECT_EQ(std::rand(), copy.next()) << "the game's generator is the library's here";
#endif
}

// A three-day game dealt by the named generator, typed to its verdict, as its file. What
// it buys costs less than the least cash any seed deals.
std::string finishedGameOf(std::string_view generator, std::uint32_t seed, GameResult& result) {
    FakeHost host;
    host.scriptsChance = false;
    host.typed = {"3\n", "50\n", "1\n", "1\n", "1\n", "25\n", "0\n", "0\n", "0\n", "30\n", "0\n", "0\n", "0\n", "9\n"};
    setHost(host);
    Recorder recorder;
    GamePlan plan{seed, {}, &recorder, nullptr};
    plan.generator = std::string(generator);
    result = playGame(plan);
    std::string file = formatHeader({"1.0.0", seed, std::string(generator), "2026-12-16T09:30:00Z"});
    for (const auto& entry : recorder.entries) file += entry + "\n";
    return file;
}

// A file of any generator the game carries plays again to the verdict it recorded; named
// as another generator's, the same answers go another way.
TEST(Chance, FilesOfEveryCarriedGeneratorPlayAgainToTheirVerdict) {
    const std::vector<std::string_view> carried{"glibc rand", "libc rand", "msvcrt rand"};
    for (const std::string_view generator : carried) {
        SCOPED_TRACE(std::string(generator));
        GameResult played;
        const std::string file = finishedGameOf(generator, 42, played);
        ASSERT_TRUE(played.reachedVerdict);
        const auto game = parseGameFile(file);
        ASSERT_TRUE(game);
        for (const Sharing sharing : {Sharing::platformWhereSame, Sharing::ownCopy}) {
            const auto ledger = ledgerOf(*game, sharing);
            ASSERT_TRUE(ledger);
            EXPECT_TRUE(ledger->finished);
            EXPECT_EQ(ledger->startCash, played.startCash);
            EXPECT_EQ(ledger->finalCash, played.finalCash);
        }
        for (const std::string_view other : carried) {
            if (other == generator) continue;
            GameFileText renamed = *game;
            renamed.header.generator = std::string(other);
            EXPECT_FALSE(ledgerOf(renamed)) << "played as if dealt by " << other;
        }
        GameFileText unknown = *game;
        unknown.header.generator = "darwin rand";
        EXPECT_FALSE(ledgerOf(unknown));
        EXPECT_EQ(wentAnotherWay("x.game", unknown.header),
                  "x.game: the game goes another way here: it was dealt by darwin rand, this game draws from glibc rand");
        EXPECT_EQ(wentAnotherWay("x.game", game->header), "x.game: the game goes another way here than its file says");
    }
}

// Games played again side by side, each on its own thread, come out as each does alone.
// Only the board plays games in threads, and it runs on POSIX systems: MinGW's thread-local
// storage is freed before the destructors of a thread's objects have run.
#if !defined(_WIN32)
TEST(Chance, GamesPlayedUnseenInManyThreadsAtOnceComeOutAsAlone) {
    std::vector<GameFileText> games;
    std::vector<std::int32_t> alone;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        GameResult played;
        games.push_back(*parseGameFile(finishedGameOf(seed % 2 ? "glibc rand" : "libc rand", seed, played)));
        ASSERT_TRUE(played.reachedVerdict);
        alone.push_back(played.finalCash);
    }
    std::vector<std::vector<std::int32_t>> finals(4);
    std::vector<std::thread> threads;
    for (auto& thread : finals) {
        threads.emplace_back([&games, &thread] {
            for (int round = 0; round < 25; ++round) {
                for (const auto& game : games) {
                    const auto ledger = ledgerOf(game, Sharing::ownCopy);
                    thread.push_back(ledger && ledger->finished ? ledger->finalCash : -1);
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& thread : finals) {
        for (std::size_t i = 0; i < thread.size(); ++i) ASSERT_EQ(thread[i], alone[i % alone.size()]) << "game " << i;
    }
}
#endif

}  // namespace
}  // namespace fizz
