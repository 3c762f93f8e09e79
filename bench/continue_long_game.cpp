// How long continuing a long game takes: a game of 1,000 days is played on a scripted
// terminal and recorded, then continued from its record up to its last question, which
// plays all of it again unseen and paints the screen where the record ends; then the
// whole game's ledger, played again unseen from its file, with its chart at 200x50.
// Prints the time of the continuation and of the ledger in milliseconds, each the best
// of a few runs.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/game.h"
#include "program/game_file.h"
#include "program/ledger.h"
#include "support/fake_host.h"

namespace {

struct Recorder final : fizz::GameRecorder {
    std::vector<std::string> entries;
    bool keep(std::string_view entry) override {
        entries.emplace_back(entry);
        return true;
    }
    void keepScore(const fizz::GameResult&) override {}
};

constexpr int days = 1000;
constexpr std::uint32_t seed = 1;

fizz::testing::FakeHost scriptedTerminal() {
    fizz::testing::FakeHost fake;
    // Each day buys nothing and sells nothing: the count makes its one step.
    fake.typed = {std::to_string(days) + "\n", "0\n"};
    for (int day = 0; day < days; ++day) fake.typed.insert(fake.typed.end(), {"0\n", "0\n", "0\n", "10\n"});
    return fake;
}

}  // namespace

int main() {
    fizz::testing::FakeHost played = scriptedTerminal();
    Recorder record;
    fizz::setHost(played);
    fizz::playGame(fizz::GamePlan{seed, {}, &record, nullptr});
    // Stopped at the last day's price: its answer and what follows are not in the record.
    auto lastAnswer = std::find_if(record.entries.rbegin(), record.entries.rend(),
                                   [](const std::string& entry) { return entry.starts_with("answer "); });
    const std::vector<std::string> recorded(record.entries.begin(), lastAnswer.base() - 1);

    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        fizz::testing::FakeHost continued;
        continued.typed.clear();  // the input ends at the question the record stops at
        Recorder keptOn;
        fizz::setHost(continued);
        const auto start = std::chrono::steady_clock::now();
        fizz::playGame(fizz::GamePlan{seed, recorded, &keptOn, nullptr});
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
        if (fizz::screen().rowText(1) != "-------------- DAY 1000 / 1000 --------------") {
            std::fprintf(stderr, "the continued game did not reach its last day\n");
            return 1;
        }
    }

    std::string file = fizz::formatHeader({"1.0.0", seed, std::string(fizz::dealingGenerator), "2026-12-15T09:30:00Z"});
    for (const auto& entry : record.entries) file += entry + "\n";
    const auto game = fizz::parseGameFile(file);
    double bestLedger = 1e9;
    for (int run = 0; run < 5; ++run) {
        fizz::testing::FakeHost chance;
        const auto start = std::chrono::steady_clock::now();
        const auto ledger = fizz::ledgerOf(*game, fizz::Sharing::platformWhereSame, &chance);
        const auto lines = ledger ? fizz::ledgerLines(*ledger, {{200, 50}, true}) : std::vector<fizz::StyledLine>{};
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        bestLedger = std::min(bestLedger, took.count());
        if (!ledger || ledger->days.size() != days || lines.size() < days) {
            std::fprintf(stderr, "the ledger did not hold the game's 1,000 days\n");
            return 1;
        }
    }
    std::printf("%.3f %.3f\n", best, bestLedger);
    return 0;
}
