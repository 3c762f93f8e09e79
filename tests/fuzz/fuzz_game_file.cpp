// Feeds arbitrary bytes to the game-file reader as a file, whole and in pieces, then
// plays the game it holds again unseen, as a game is continued: with the platform's own
// generator seeded from the file, no key typed, and a clock that does not wait. The first
// byte is the size of the pieces; the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/game.h"
#include "game/record.h"
#include "program/game_file.h"
#include "support/fake_host.h"

namespace {

bool same(const std::optional<fizz::GameFileText>& a, const std::optional<fizz::GameFileText>& b) {
    if (!a || !b) return !a && !b;
    return a->header.version == b->header.version && a->header.seed == b->header.seed &&
           a->header.generator == b->header.generator && a->header.started == b->header.started &&
           a->entries == b->entries && a->wholeLength == b->wholeLength;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] == 0 ? 1 : data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto file = fizz::parseGameFile(bytes);
    fizz::GameFileReader reader;
    for (std::size_t at = 0; at < bytes.size(); at += piece) reader.take(bytes.substr(at, piece));
    // How the bytes came in pieces changes nothing.
    if (!same(file, reader.finish())) __builtin_trap();
    if (!file) return 0;
    // A whole line is never more than the file.
    if (file->wholeLength > bytes.size()) __builtin_trap();

    fizz::testing::FakeHost fake;
    fake.inputTty = true;
    fake.outputTty = true;
    // Chance is dealt as the file says, by a generator the game carries or by none.
    fake.scriptsChance = false;
    // A day's count can rightly last longer than any fuzzing run can wait.
    fake.sleepBudget = 20'000;
    fizz::setHost(fake);
    fizz::GameResult result;
    try {
        fizz::GamePlan plan{file->header.seed, file->entries, nullptr, nullptr};
        plan.generator = file->header.generator;
        result = fizz::playGame(plan);
    } catch (const fizz::testing::SleepBudgetSpent&) {
        return 0;
    }
    // A record that holds a verdict and that the game followed is played to that verdict.
    if (fizz::progressOf(file->entries).finished && !result.disagreed && !result.reachedVerdict) __builtin_trap();
    return 0;
}
