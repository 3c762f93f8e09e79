/*
 * Tests the score file's record lines and the ranked table built from them. formatRecord and
 * parseRecord must round-trip every field, and parseRecord must refuse any line that strays from
 * the exact layout. standingsOf reads a whole file, counting games played, games won and skipped
 * lines, and keeps the best ten. scoresTable then renders those ten with cents shown as dollars
 * and a mark on any game not kept to watch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program/scores.h"

namespace fizz {
namespace {

// Builds a record with seed 7, goal 20.1 and no daily date, so each test states only days, cash
// and outcome. Start and final are cents, so a final of 1500 shows as 15.00, and a gain of 500
// over 5 days shows as 1.00 per day.
ScoreRecord game(std::int32_t days, std::int32_t start, std::int32_t final, bool won, std::string ended = "2026-12-15T09:30:00Z") {
    return {std::move(ended), 7, days, 20.1, start, final, won, ""};
}

// The table of the file, every game shown kept to be watched; `skipped` as the file had.
std::string scoresTable(std::string_view file, int& skipped) {
    // Reads the file first, because the skipped count lives on the standings and the kept flags
    // need one entry per ranked game in best.
    const Standings standings = standingsOf(file);
    skipped = standings.skipped;
    return scoresTable(standings, std::vector<bool>(standings.best.size(), true));
}

// Ends the table whenever at least one ranked game is kept; the last marking case shows it dropped
// when none is.
constexpr std::string_view watchLine = "Watch a game again: fizzwhistleton --replay RANK; its books: --ledger RANK\n";

// Each record pushes a field to a limit: the largest 32-bit seed, the smallest days and final, and
// a goal of 0.1 + 0.2, which is not exactly 0.3. The text must therefore carry enough digits to
// read back the same double.
TEST(ScoreRecord, ReadsBackWhatItWrites) {
    const ScoreRecord records[] = {
        {"2026-12-15T09:30:00Z", 4294967295u, 5, 20.1, 1234, 2345, true, ""},
        {"1999-01-02T03:04:05Z", 0, -2147483647 - 1, 1e6, 1999, -2147483647 - 1, false, ""},
        {"2030-06-30T23:59:59Z", 12, 0, 0.1 + 0.2, 1000, 2147483647, true, ""},
        {"2026-12-16T00:10:00Z", 20261215, 3, 50, 1500, 900, false, "2026-12-15"},
    };
    for (const auto& record : records) {
        const std::string line = formatRecord(record);
        ASSERT_TRUE(line.ends_with('\n'));
        // formatRecord ends with a line feed but parseRecord takes the bare line, so the last
        // character is cut before reading back.
        const auto back = parseRecord(std::string_view(line).substr(0, line.size() - 1));
        ASSERT_TRUE(back) << line;
        EXPECT_EQ(back->ended, record.ended);
        EXPECT_EQ(back->seed, record.seed);
        EXPECT_EQ(back->days, record.days);
        EXPECT_EQ(back->goal, record.goal) << "the goal keeps every bit: " << line;
        EXPECT_EQ(back->startCash, record.startCash);
        EXPECT_EQ(back->finalCash, record.finalCash);
        EXPECT_EQ(back->won, record.won);
        EXPECT_EQ(back->daily, record.daily);
    }
    // Fixes the field order, the bare won or lost, and a daily field written only when the record
    // has a daily date.
    EXPECT_EQ(formatRecord(records[0]), "2026-12-15T09:30:00Z seed=4294967295 days=5 goal=20.1 start=1234 final=2345 won\n");
    EXPECT_EQ(formatRecord(records[3]),
              "2026-12-16T00:10:00Z seed=20261215 days=3 goal=50 start=1500 final=900 lost daily=2026-12-15\n");
}

// Each line breaks one rule: a missing or unknown outcome, a date without T and Z, a seed below 0
// or at 2^32, a nan or suffixed goal, a final one past the 32-bit maximum, fields out of order, a
// doubled space, trailing words, or an empty, misdated or misnamed daily field.
TEST(ScoreRecord, RefusesLinesItCannotRead) {
    const std::string lines[] = {
        "",
        "garbage",
        "2026-12-15T09:30:00Z seed=1 days=5 goal=20 start=1000 final=2000",            // cut short
        "2026-12-15T09:30:00Z seed=1 days=5 goal=20 start=1000 final=2000 maybe",
        "2026-12-15 09:30:00 seed=1 days=5 goal=20 start=1000 final=2000 won",
        "2026-12-15T09:30:00Z seed=-1 days=5 goal=20 start=1000 final=2000 won",
        "2026-12-15T09:30:00Z seed=4294967296 days=5 goal=20 start=1000 final=2000 won",
        "2026-12-15T09:30:00Z seed=1 days=5 goal=nan start=1000 final=2000 won",
        "2026-12-15T09:30:00Z seed=1 days=5 goal=20x start=1000 final=2000 won",
        "2026-12-15T09:30:00Z seed=1 days=5 goal=20 start=1000 final=2147483648 won",
        "2026-12-15T09:30:00Z seed=1 goal=20 days=5 start=1000 final=2000 won",
        "2026-12-15T09:30:00Z seed=1 days=5 goal=20 start=1000 final=2000 won extra",
        "2026-12-15T09:30:00Z  seed=1 days=5 goal=20 start=1000 final=2000 won",
        "2026-12-15T09:30:00Z seed=1 days=5 goal=20 start=1000 final=2000 won daily=",
        "2026-12-15T09:30:00Z seed=1 days=5 goal=20 start=1000 final=2000 won daily=15-12-2026",
        "2026-12-15T09:30:00Z seed=1 days=5 goal=20 start=1000 final=2000 won weekly=2026-12-15",
        "2026-12-15T09:30:00Z seed=1 days=5 goal=20 start=1000 final=2000 won daily=2026-12-15 extra",
    };
    for (const auto& line : lines) EXPECT_FALSE(parseRecord(line)) << '"' << line << '"';
}

// Per day is the gain in cents over the days, with 0 or fewer days counted as one, so 300 over 0
// days gives 3.00 and ranks first. The two games that made 100 per day keep file order, so the
// earlier one ranks above the one with -3 days.
TEST(ScoresTable, RanksByMoneyMadePerDayPlayed) {
    std::string file;
    // Made per day: 100, 50, 300 (a game of 0 days plays one), -500, and 100 again, later.
    file += formatRecord(game(5, 1000, 1500, true, "2026-01-01T00:00:00Z"));
    file += formatRecord(game(2, 1000, 1100, false, "2026-01-02T00:00:00Z"));
    file += formatRecord(game(0, 1000, 1300, true, "2026-01-03T00:00:00Z"));
    file += formatRecord(game(1, 1500, 1000, false, "2026-01-04T00:00:00Z"));
    file += formatRecord(game(-3, 1000, 1100, true, "2026-01-05T00:00:00Z"));
    // Starts at -1 so the check below proves the helper wrote 0.
    int skipped = -1;
    EXPECT_EQ(scoresTable(file, skipped),
              "Rank  Date        Days   Goal  Final cash  Per day  Result  Seed\n"
              "   1  2026-01-03     0  20.10       13.00     3.00  won        7\n"
              "   2  2026-01-01     5  20.10       15.00     1.00  won        7\n"
              "   3  2026-01-05    -3  20.10       11.00     1.00  won        7\n"
              "   4  2026-01-02     2  20.10       11.00     0.50  lost       7\n"
              "   5  2026-01-04     1  20.10       10.00    -5.00  lost       7\n"
              "5 games played, 3 won.\n" +
                  std::string(watchLine));
    EXPECT_EQ(skipped, 0);
}

// The daily game's eight-digit seed widens the Seed column on every row, and its date follows the
// seed. The older line, which has no daily field, ranks second on 500 over 5 days.
TEST(ScoresTable, MarksADailyGameWithItsDateAndReadsOldLinesBeside) {
    ScoreRecord daily = game(2, 1000, 1600, true, "2026-12-16T00:05:00Z");
    daily.seed = 20261215;
    daily.daily = "2026-12-15";
    // A line written before the daily market existed, as it was.
    const std::string file = "2026-01-01T00:00:00Z seed=7 days=5 goal=20.1 start=1000 final=1500 won\n" + formatRecord(daily);
    int skipped = -1;
    EXPECT_EQ(scoresTable(file, skipped),
              "Rank  Date        Days   Goal  Final cash  Per day  Result      Seed\n"
              "   1  2026-12-16     2  20.10       16.00     3.00  won     20261215  daily 2026-12-15\n"
              "   2  2026-01-01     5  20.10       15.00     1.00  won            7\n"
              "2 games played, 2 won.\n" +
                  std::string(watchLine));
    EXPECT_EQ(skipped, 0);
}

// Twelve one-day games gain 0 to 1100 cents, and the odd ones lose. The best ten run from game 11
// (21.00, lost) down to game 2 (12.00). The damaged first line and the unterminated tail are two
// skipped lines, while the totals count all twelve games.
TEST(ScoresTable, ShowsTheBestTenSkipsWhatItCannotReadAndCountsEveryGame) {
    std::string file = "damaged line\n";
    for (int i = 0; i < 12; ++i) file += formatRecord(game(1, 1000, 1000 + 100 * i, i % 2 == 0));
    file += "2026-12-15T09:30:00Z seed=1 days";  // cut short by a crash, no line feed
    int skipped = 0;
    const std::string table = scoresTable(file, skipped);
    EXPECT_EQ(skipped, 2);
    EXPECT_NE(table.find("   1  2026-12-15     1  20.10       21.00    11.00  lost       7\n"), std::string::npos) << table;
    EXPECT_NE(table.find("  10  2026-12-15     1  20.10       12.00     2.00  won        7\n"), std::string::npos) << table;
    EXPECT_EQ(table.find("  11  "), std::string::npos) << table;
    EXPECT_TRUE(table.ends_with("12 games played, 6 won.\n" + std::string(watchLine))) << table;
}

// An unreadable line alone gives the same message as an empty file, yet it is still counted as
// skipped.
TEST(ScoresTable, SaysWhenNoGameIsRecorded) {
    int skipped = -1;
    EXPECT_EQ(scoresTable("", skipped), "No game has been recorded yet.\n");
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(scoresTable("rubbish\n", skipped), "No game has been recorded yet.\n");
    EXPECT_EQ(skipped, 1);
}

// Per day here is INT_MIN - INT_MAX cents over one day, which is -4294967295 cents or
// -42949672.95, a figure beyond 32 bits. Every column widens to its widest figure.
TEST(ScoresTable, WidensItsColumnsForExtremeGamesAndShowsMoneyAsMoney) {
    ScoreRecord extreme = game(-2147483647 - 1, 2147483647, -2147483647 - 1, false);
    extreme.goal = 1e7;
    extreme.seed = 4294967295u;
    const std::string file = formatRecord(extreme) + formatRecord(game(1, 1000, 1100, true));
    int skipped = 0;
    EXPECT_EQ(scoresTable(file, skipped),
              "Rank  Date               Days         Goal    Final cash       Per day  Result        Seed\n"
              "   1  2026-12-15            1        20.10         11.00          1.00  won              7\n"
              "   2  2026-12-15  -2147483648  10000000.00  -21474836.48  -42949672.95  lost    4294967295\n"
              "2 games played, 1 won.\n" +
                  std::string(watchLine));
}

// A game not kept gets an asterisk after its rank, and the table gains one footnote. The loop
// below also holds every line to 80 columns.
TEST(ScoresTable, MarksTheGamesNotKeptToWatchAndSaysHowToWatchTheOthers) {
    std::string file;
    for (int made = 1; made <= 3; ++made) file += formatRecord(game(1, 1000, 1000 + 100 * made, true));
    const Standings standings = standingsOf(file);
    const std::string header = "Rank  Date        Days   Goal  Final cash  Per day  Result  Seed\n";
    const std::string mark = "* Not kept to watch again: played without a terminal, or its file is gone.\n";
    const struct {
        std::vector<bool> kept;
        std::string table;
    } cases[] = {
        {{true, false, true},
         header + "  1   2026-12-15     1  20.10       13.00     3.00  won        7\n"
                  "  2*  2026-12-15     1  20.10       12.00     2.00  won        7\n"
                  "  3   2026-12-15     1  20.10       11.00     1.00  won        7\n"
                  "3 games played, 3 won.\n" + mark + std::string(watchLine)},
        // None to watch: no line that says how.
        {{false, false, false},
         header + "  1*  2026-12-15     1  20.10       13.00     3.00  won        7\n"
                  "  2*  2026-12-15     1  20.10       12.00     2.00  won        7\n"
                  "  3*  2026-12-15     1  20.10       11.00     1.00  won        7\n"
                  "3 games played, 3 won.\n" + mark},
    };
    for (const auto& c : cases) {
        const std::string table = scoresTable(standings, c.kept);
        EXPECT_EQ(table, c.table);
        std::size_t widest = 0;
        for (std::size_t at = 0, end; (end = table.find('\n', at)) != std::string::npos; at = end + 1) {
            widest = std::max(widest, end - at);
        }
        EXPECT_LE(widest, 80u) << table;
    }
}

// Four of the twelve indices are multiples of 3, hence four games won. best holds the ten highest
// finals in descending order.
TEST(ScoresTable, RanksTheTenBestOfEveryGameRead) {
    std::string file = "damaged\n";
    for (int i = 0; i < 12; ++i) file += formatRecord(game(1, 1000, 1000 + 100 * i, i % 3 == 0));
    const Standings standings = standingsOf(file);
    EXPECT_EQ(standings.played, 12u);
    EXPECT_EQ(standings.won, 4u);
    EXPECT_EQ(standings.skipped, 1);
    ASSERT_EQ(standings.best.size(), 10u);
    for (std::size_t rank = 0; rank < standings.best.size(); ++rank) {
        EXPECT_EQ(standings.best[rank].finalCash, 1000 + 100 * (11 - static_cast<int>(rank))) << rank;
    }
}

// utcTimestamp takes seconds since the epoch and writes them in the form the record lines begin
// with.
TEST(ScoreRecord, StampsTheTimeInUtc) {
    EXPECT_EQ(utcTimestamp(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(utcTimestamp(1765791000), "2025-12-15T09:30:00Z");
}

}  // namespace
}  // namespace fizz
