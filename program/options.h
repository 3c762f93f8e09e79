#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fizz {

// What the command line asks for.
struct Options {
    enum class Action { play, help, version, scores, replay, ledger, refuse };
    Action action = Action::play;
    // The generator's seed; without one the game seeds from the clock.
    std::optional<std::uint32_t> seed;
    // With Action::replay: the game file to watch, or the rank of its game in --scores (a
    // number wins over a file of that name, which ./ names); without either, the last
    // game finished.
    std::optional<std::string> replayFile;
    std::optional<std::size_t> replayRank;
    // With Action::ledger: the game file whose books to show, or the rank of its game in
    // --scores, as for --replay; without either, the last game played.
    std::optional<std::string> ledgerFile;
    std::optional<std::size_t> ledgerRank;
    // A game on the daily market: its seed is the date in UTC.
    bool daily = false;
    // Plain lines instead of drawn screens: no colours, no cursor moves.
    bool plain = false;
    // With Action::refuse: what is wrong with the command line, in one line.
    std::string problem;
};

// Reads the arguments that follow the program's name.
Options parseOptions(std::span<const std::string_view> arguments);

// The text of --help and of --version, each ending in a line feed.
std::string usageText();
std::string versionText();

}  // namespace fizz
