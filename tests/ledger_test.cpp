// The books of a kept game: its figures as the game showed them, its chart fitted to the
// terminal, and the daily market.

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <sstream>

#include "game/daily.h"
#include "game/game.h"
#include "game/record.h"
#include "program/game_file.h"
#include "program/ledger.h"
#include "support/fake_host.h"
#include "support/games.h"
#include "support/screen.h"

namespace fizz {
namespace {

using namespace fizz::testing;

// Three days. Day 1 asks for 999 bags, which the cash cannot pay, then buys 1 bag, 8
// lemons and 4 litres and sells at 50 cents; day 2 buys 1, 10 and 2 and sells at 25; day
// 3 buys nothing and sells at 5 cents.
const std::vector<std::string> typedLines{"3\n", "100\n", "999\n", "1\n", "8\n", "4\n", "50\n",
                                          "1\n", "10\n", "2\n", "25\n", "0\n", "0\n", "0\n", "5\n"};
const std::vector<int> chance{880, 0, 0, 0, 3, 2, 15, 135, 0, 7, 9, 11, 4};
constexpr std::uint32_t seed = 7;

// What the terminal showed each time the game waited, row by row.
struct Played {
    std::vector<std::vector<std::string>> shown;
    std::vector<std::string> entries;
    GameResult result;
};

Played playShown(std::vector<std::string> typed, bool daily = false) {
    FakeHost host = scriptedGame(std::move(typed), chance);
    Screen screen;
    Played played;
    host.onTerminalBytes = [&screen](std::string_view bytes) { screen.feed(bytes); };
    host.atEveryWait = [&] { played.shown.push_back(screen.rows(0, 25)); };
    Recorder recorder;
    setHost(host);
    GamePlan plan{seed, {}, &recorder, nullptr};
    plan.daily = daily;
    played.result = playGame(plan);
    played.entries = recorder.entries;
    return played;
}

std::string fileOf(const std::vector<std::string>& entries, std::uint32_t dealt = seed) {
    std::string text = formatHeader({"1.0.0", dealt, std::string(dealingGenerator), "2026-12-15T09:30:00Z"});
    for (const auto& entry : entries) text += entry + "\n";
    return text;
}

// The ledger as plain text, played again with the chance the game had.
std::optional<std::string> ledgerFor(const std::string& file, LedgerLook look = {}) {
    FakeHost chanceOnly = scriptedGame({}, chance);
    const auto game = parseGameFile(file);
    if (!game) return std::nullopt;
    const auto ledger = ledgerOf(*game, Sharing::platformWhereSame, &chanceOnly);
    if (!ledger) return std::nullopt;
    look.chart = false;
    return plainText(ledgerLines(*ledger, look));
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream stream(line);
    for (std::string field; stream >> field;) fields.push_back(field);
    return fields;
}

// A figure as the screens write it ($7.35, 0.2, 15) in cents, or a count as it is.
long long cents(const std::string& shown) { return std::llround(std::stod(shown.substr(shown.find_first_not_of(" $|"))) * 100); }
long long count(const std::string& shown) { return std::stoll(shown); }

// The text after a label on a row, up to the next blank or bar.
std::string after(const std::string& row, const std::string& label) {
    const auto at = row.find(label);
    if (at == std::string::npos) return "";
    std::string rest = row.substr(at + label.size());
    rest.erase(0, rest.find_first_not_of(" $"));
    return rest.substr(0, rest.find_first_of(" |"));
}

TEST(Ledger, EachDaysFiguresAreThoseTheGameShowedOnItsScreens) {
    const Played played = playShown(typedLines);
    ASSERT_TRUE(played.result.reachedVerdict);
    const auto text = ledgerFor(fileOf(played.entries));
    ASSERT_TRUE(text);
    const auto lines = linesOf(*text);

    // The screens of each day: its first question, its price question, its pause.
    struct DayShown {
        std::vector<std::string> start, priceAsked, paused;
    };
    std::vector<DayShown> days;
    std::string verdict;
    for (const auto& rows : played.shown) {
        if (rows[18].find("How many bags of sugar") != std::string::npos && rows[17].find("enough") == std::string::npos) {
            days.push_back({rows, {}, {}});
        } else if (!days.empty() && rows[2].find("Please enter the price") != std::string::npos) {
            days.back().priceAsked = rows;
        } else if (!days.empty() && rows[16] == "Press any key to continue . . .") {
            days.back().paused = rows;
        } else if (rows[0].find("Your goal was") != std::string::npos) {
            verdict = rows[0];
        }
    }
    ASSERT_EQ(days.size(), 3u);
    ASSERT_EQ(lines.size(), 1 + 1 + 2 + days.size() + 1 + 3);
    const std::string won = "Seed 7; 3 days; goal $100.00; lost with $";
    ASSERT_TRUE(lines[0].starts_with(won)) << lines[0];
    EXPECT_EQ(cents(lines[0].substr(won.size())), cents(after(verdict, "you made ")));

    const long long bought[][3] = {{1, 8, 4}, {1, 10, 2}, {0, 0, 0}};
    for (std::size_t d = 0; d < days.size(); ++d) {
        SCOPED_TRACE("day " + std::to_string(d + 1));
        const auto fields = fieldsOf(lines[4 + d]);
        ASSERT_EQ(fields.size(), 12u) << lines[4 + d];
        EXPECT_EQ(count(fields[0]), static_cast<long long>(d + 1));
        EXPECT_EQ(days[d].start[1], "-------------- DAY " + std::to_string(d + 1) + " / 3 --------------");
        EXPECT_EQ(cents(fields[1]), cents(after(days[d].start[13], "Sugar :")));
        EXPECT_EQ(cents(fields[2]), cents(after(days[d].start[14], "Water :")));
        EXPECT_EQ(cents(fields[3]), cents(after(days[d].start[15], "Lemons:")));
        EXPECT_EQ(count(fields[4]), bought[d][0]) << "a refused order is not bought";
        EXPECT_EQ(count(fields[5]), bought[d][1]);
        EXPECT_EQ(count(fields[6]), bought[d][2]);
        EXPECT_EQ(count(fields[7]), count(after(days[d].paused[7], "|")));
        EXPECT_EQ(count(fields[8]), count(after(days[d].priceAsked[7], "Sell:")));
        EXPECT_EQ(count(fields[9]), count(after(days[d].paused[12], "are:")));
        EXPECT_EQ(cents(fields[10]), cents(after(days[d].paused[14], "day:")));
        const std::string cashAtEnd =
            d + 1 < days.size() ? after(days[d + 1].start[6], "Total Cash") : after(verdict, "you made ");
        EXPECT_EQ(cents(fields[11]), cents(cashAtEnd));
    }
}

TEST(Ledger, AnUnfinishedGameShowsTheDaysItEnded) {
    const Played played = playShown(typedLines);
    // Cut after these many answers: what the first line says, and how many days are listed.
    const struct {
        std::size_t answers;
        std::string firstLine;
        std::size_t days;
    } cases[] = {
        {1, "Seed 7; not begun: the days and the goal were not chosen.", 0},
        {2, "Seed 7; 3 days; goal $100.00; not finished: 0 days played.", 0},
        {7, "Seed 7; 3 days; goal $100.00; not finished: 1 day played.", 1},
        {11, "Seed 7; 3 days; goal $100.00; not finished: 2 days played.", 2},
        {14, "Seed 7; 3 days; goal $100.00; not finished: 2 days played.", 2},
        // Its last answer given, the game reaches its verdict as it did.
        {15, "", 3},
    };
    const auto whole = linesOf(*ledgerFor(fileOf(played.entries)));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.answers) + " answers");
        std::vector<std::string> cut;
        std::size_t answers = 0;
        for (const auto& entry : played.entries) {
            if (entry.starts_with("answer ") && answers++ == c.answers) break;
            if (entry.starts_with("verdict ")) break;
            cut.push_back(entry);
        }
        const auto text = ledgerFor(fileOf(cut));
        ASSERT_TRUE(text);
        const auto lines = linesOf(*text);
        EXPECT_EQ(lines[0], c.firstLine.empty() ? whole[0] : c.firstLine);
        ASSERT_EQ(lines.size(), 4 + c.days + 1 + (c.days == 0 ? 1 : c.days == 1 ? 2 : 3));
        // The days it ended read as in the whole game's ledger.
        for (std::size_t d = 0; d < c.days; ++d) EXPECT_EQ(lines[4 + d], whole[4 + d]);
        if (c.days == 0) {
            EXPECT_EQ(lines.back(), "No day has ended yet.");
        }
    }
}

TEST(Ledger, AFileThatIsNotAGameOrGoesAnotherWayHasNone) {
    const Played played = playShown(typedLines);
    const auto changed = [&played](const std::string& from, const std::string& to) {
        std::vector<std::string> entries = played.entries;
        for (auto& entry : entries) {
            if (entry == from) {
                entry = to;
                return fileOf(entries);
            }
        }
        ADD_FAILURE() << "no entry " << from;
        return std::string();
    };
    ASSERT_TRUE(ledgerFor(fileOf(played.entries)));
    const std::string files[] = {
        changed("answer 50", "answer fifty"),                 // an answer that is no number
        changed(played.entries[2], played.entries[2] + "1"),  // a day begun with other figures
        changed("answer 3", "answer 4"),                      // more days than it played
        "no game here\n",
        fileOf(played.entries).substr(0, 30),                 // a header cut short
    };
    for (const auto& file : files) EXPECT_FALSE(ledgerFor(file)) << file;
}

// The display width of a line: each character one cell.
std::size_t cellsOf(const std::string& line) {
    std::size_t cells = 0;
    for (const char c : line) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return cells;
}

Ledger ledgerOfDays(int days, const std::function<std::int32_t(int)>& cashOn, double goal) {
    Ledger ledger;
    ledger.begun = true;
    ledger.numDays = days;
    ledger.goal = goal;
    ledger.startCash = 1500;
    for (int day = 1; day <= days; ++day) {
        LedgerDay figures;
        figures.day = day;
        figures.cash = cashOn(day);
        ledger.days.push_back(figures);
    }
    return ledger;
}

TEST(LedgerChart, FitsTheTerminalAndGroupsDaysWhenThereAreMoreThanColumns) {
    const struct {
        int days;
        TerminalSize size;
        bool grouped;
    } cases[] = {
        {5, {80, 25}, false}, {5, {200, 50}, false}, {60, {80, 25}, false}, {100, {80, 25}, true}, {100, {200, 50}, false},
        {1000, {80, 25}, true}, {1000, {200, 50}, true}, {1, {80, 23}, false}, {3, {40, 12}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.days) + " days at " + std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows));
        // The cash climbs from $15 past a goal of $50 and drops below zero at the end.
        const Ledger ledger = ledgerOfDays(
            c.days, [&c](int day) { return day == c.days && day > 1 ? -700 : 1500 + 100 * day * 60 / c.days; }, 50);
        const auto chart = cashChart(ledger, {c.size, true});
        // With the summary below it and a line for the shell's prompt, it fits the screen.
        EXPECT_LE(chart.size() + cashSummary(ledger).size() + 2, static_cast<std::size_t>(std::max(c.size.rows, 8))) ;
        for (const auto& line : chart) {
            std::string text;
            for (const auto& run : line) text += run.text;
            EXPECT_LT(cellsOf(text), static_cast<std::size_t>(c.size.columns)) << text;
        }
        std::string all = plainText(chart);
        EXPECT_EQ(all.find("Each bar stands for") != std::string::npos, c.grouped) << all;
        EXPECT_NE(all.find("goal $50.00"), std::string::npos) << all;
        EXPECT_NE(all.find("day " + std::to_string(c.days) + "\n"), std::string::npos) << all;
    }
}

TEST(LedgerChart, ExtremeCashAndGoalsStillFitTheTerminal) {
    const struct {
        std::vector<std::int32_t> cash;
        double goal;
    } cases[] = {
        {{2147483647, -2147483647 - 1, 0}, 1e300},
        {{-2147483647 - 1, -5}, -1e300},
        {{0, 0}, 0},
        {{-100}, 0},
    };
    for (const auto& c : cases) {
        const Ledger ledger = ledgerOfDays(static_cast<int>(c.cash.size()), [&c](int day) { return c.cash[static_cast<std::size_t>(day - 1)]; }, c.goal);
        for (const auto& line : linesOf(plainText(cashChart(ledger, {{80, 25}, true})))) {
            EXPECT_LT(cellsOf(line), 80u) << line;
        }
        for (const auto& line : cashSummary(ledger)) EXPECT_LT(line.size(), 80u) << line;
    }
}

TEST(LedgerChart, BarsStandForTheCashAndTheGoalLineCrossesAtTheGoal) {
    // Cash $10, $20, $30, $40; goal $20; eight rows for the plot at 80x15.
    const Ledger ledger = ledgerOfDays(4, [](int day) { return 1000 * day; }, 20);
    const auto chart = cashChart(ledger, {{80, 15}, true});
    std::vector<std::string> rows;
    for (const auto& line : chart) rows.push_back(plainText({line}));
    ASSERT_EQ(rows.size(), 1 + 8 + 1u);
    // Each row is $5: a bar of $30 fills six, and the goal's row is the fourth from the top.
    EXPECT_EQ(rows[1], "      $40.00│                  █████\n");
    EXPECT_EQ(rows[3], "            │            █████ █████\n");
    EXPECT_EQ(rows[4], " goal $20.00│────────────█████─█████\n");
    EXPECT_EQ(rows[5], "            │      █████ █████ █████\n");
    EXPECT_EQ(rows[8], "       $0.00│█████ █████ █████ █████\n");
    EXPECT_EQ(rows[9], "             day 1             day 4\n");
    // Below the goal in the teal of the store's prices, at or above it in green.
    EXPECT_EQ(chart[8][1].color, 11);
    EXPECT_EQ(chart[8].back().color, 10);
    EXPECT_EQ(chart[4][2].color, 14);  // the goal's line in yellow
}

TEST(LedgerSummary, TellsTheBestAndWorstDayAndWhenTheGoalWasReached) {
    const struct {
        std::vector<std::int32_t> cash;
        double goal;
        std::vector<std::string> said;
    } cases[] = {
        {{1200, 2600, 2400}, 25,
         {"Best day: day 2, the cash up $14.00 to $26.00.", "Worst day: day 1, the cash down $3.00 to $12.00.",
          "The cash reached the goal of $25.00 at the end of day 2."}},
        {{1500}, 0, {"The one day: day 1, the cash up $0.00 to $15.00.", "The cash reached the goal of $0.00 at the end of day 1."}},
        {{1400, -300}, 20.1,
         {"Best day: day 1, the cash down $1.00 to $14.00.", "Worst day: day 2, the cash down $17.00 to -$3.00.",
          "The cash never reached the goal of $20.10."}},
    };
    for (const auto& c : cases) {
        const Ledger ledger = ledgerOfDays(static_cast<int>(c.cash.size()), [&c](int day) { return c.cash[static_cast<std::size_t>(day - 1)]; }, c.goal);
        EXPECT_EQ(cashSummary(ledger), c.said);
    }
}

TEST(DailyMarket, TheSeedIsTheDateInUtc) {
    const struct {
        std::time_t when;
        std::uint32_t seed;
        std::string date;
    } cases[] = {
        {1'797'292'800, 20261215, "2026-12-15"},  // 2026-12-15T00:00:00Z
        {1'797'379'199, 20261215, "2026-12-15"},  // 23:59:59 the same day
        {1'797'379'200, 20261216, "2026-12-16"},
        {951'782'400, 20000229, "2000-02-29"},
        {0, 19700101, "1970-01-01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dailySeed(c.when), c.seed) << c.when;
        EXPECT_EQ(dailyDate(c.seed), c.date);
    }
}

TEST(DailyMarket, AGameSaysSoInItsRecordAndStaysDailyWhenPlayedAgain) {
    FakeHost host = scriptedGame(typedLines, chance);
    Recorder recorder;
    setHost(host);
    GamePlan plan{20261215, {}, &recorder, nullptr};
    plan.daily = true;
    const GameResult result = playGame(plan);
    EXPECT_TRUE(result.daily);
    ASSERT_FALSE(recorder.entries.empty());
    EXPECT_EQ(recorder.entries.front(), "daily 2026-12-15");
    EXPECT_EQ(progressOf(recorder.entries).daily, "2026-12-15");

    // Continued from its record, without being asked for the daily market, it is on it.
    const std::vector<std::string> cut(recorder.entries.begin(), recorder.entries.begin() + 6);
    FakeHost again = scriptedGame({typedLines.begin() + 4, typedLines.end()}, chance);
    Recorder keptOn;
    setHost(again);
    const GameResult continued = playGame(GamePlan{20261215, cut, &keptOn, nullptr});
    EXPECT_FALSE(continued.disagreed);
    EXPECT_TRUE(continued.daily);
    EXPECT_EQ(continued.finalCash, result.finalCash);

    // Its ledger says so on its first line.
    const auto text = ledgerFor(fileOf(recorder.entries, 20261215));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("Seed 20261215, the daily market of 2026-12-15; 3 days;")) << *text;

    // A daily market of another date is another game.
    std::vector<std::string> otherDate = recorder.entries;
    otherDate.front() = "daily 2026-12-16";
    FakeHost third = scriptedGame({}, chance);
    setHost(third);
    EXPECT_TRUE(playGame(GamePlan{20261215, otherDate, nullptr, nullptr}).disagreed);
    // And a game not on it says nothing of it.
    EXPECT_FALSE(playShown(typedLines).entries.front().starts_with("daily"));
}

}  // namespace
}  // namespace fizz
