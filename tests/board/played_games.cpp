/*
 * Builds real game files for the board tests by playing the game itself. A Typist host types the
 * scripted answers, a Recorder collects each entry the game keeps, and playedGame puts the game's
 * header in front of those entries. wholeGame writes the answers of a whole game of a given
 * length, and withLine swaps one line to forge a file.
 */
#include "played_games.h"

#include <cstring>

#include "console/silent_host.h"
#include "game/chance.h"
#include "program/game_file.h"

namespace fizz::board::testing {
namespace {

// Shows nothing and types the answers, one a line, then has no more input.
class Typist final : public SilentHost {
public:
    explicit Typist(const std::vector<std::string>& answers) {
        // Each answer ends in a newline, so the game reads it as one typed line.
        for (const auto& answer : answers) typed_ += answer + "\n";
    }
    std::size_t read(char* buffer, std::size_t size) override {
        // Hands out what is left, up to size; once all is read it returns 0, the end of input.
        const std::size_t count = std::min(size, typed_.size() - at_);
        std::memcpy(buffer, typed_.data() + at_, count);
        at_ += count;
        return count;
    }

private:
    std::string typed_;
    std::size_t at_ = 0;
};

struct Recorder final : GameRecorder {
    std::string entries;
    bool keep(std::string_view entry) override {
        // Each entry becomes one line of the file, and true accepts it.
        entries.append(entry).append("\n");
        return true;
    }
    void keepScore(const GameResult&) override {}
};

}  // namespace

PlayedGame playedGame(std::uint32_t seed, const std::vector<std::string>& answers, bool daily) {
    Typist typist(answers);
    // The host is set before playGame, which reads its answers from whatever host is set.
    setHost(typist);
    Recorder recorder;
    GamePlan plan{seed, {}, &recorder, nullptr};
    plan.daily = daily;
    PlayedGame played;
    played.result = playGame(plan);
    // The header names the version, the seed, this platform's dealing generator and a fixed start
    // time, so equal arguments give identical files.
    played.file = formatHeader({FIZZ_VERSION, seed, std::string(dealingGenerator), "2026-12-16T08:00:00Z"}) + recorder.entries;
    return played;
}

std::vector<std::string> wholeGame(int days, int lemons) {
    // wholeGame(2, 1) gives 2, 50, then 0, 1, 0, 10 for each of the two days.
    std::vector<std::string> answers{std::to_string(days), "50"};
    for (int day = 0; day < days; ++day) {
        answers.insert(answers.end(), {"0", std::to_string(lemons), "0", "10"});
    }
    return answers;
}

std::string withLine(const std::string& file, const std::string& from, const std::string& to) {
    std::string changed = file;
    // Only a match at the start of a line counts: the file's first line, or just after a newline.
    const auto at = changed.starts_with(from) ? 0 : changed.find("\n" + from);
    // With no such line, the file comes back unchanged.
    if (at == std::string::npos) return changed;
    const auto start = at == 0 ? 0 : at + 1;
    // The whole line is replaced up to its newline; on a last line without one, find yields npos
    // and the rest of the text is replaced.
    changed.replace(start, changed.find('\n', start) - start, to);
    return changed;
}

}  // namespace fizz::board::testing
