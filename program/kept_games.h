#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/game.h"
#include "program/game_file.h"
#include "program/locked_file.h"
#include "program/scores.h"

namespace fizz {

// The games played on this machine, one file each, in a folder beside the scores file.
// The file of a game being played is held under a lock, so a second copy of the game
// leaves it alone; the system lets the lock go however the game ends.
class KeptGame final : public GameRecorder {
public:
    KeptGame(std::unique_ptr<LockedFile> file, GameFileText text) : file_(std::move(file)), text_(std::move(text)) {}

    const GameFileHeader& header() const { return text_.header; }
    const std::vector<std::string>& entries() const { return text_.entries; }
    const std::string& path() const { return file_->path(); }

    // Each entry reaches the disk before the game goes on. When one cannot be written the
    // game goes on unkept, and `problem` says why: its file is taken away, so that a game
    // played on past it is never offered again.
    bool keep(std::string_view entry) override;
    void keepScore(const GameResult& result) override;
    std::string unkeptNotice() const override;
    const std::optional<std::string>& problem() const { return problem_; }
    // Its file is taken away: nothing of it is worth keeping.
    void forget();
    // Its file is given another name in its folder; it keeps the one it had when it cannot.
    void rename(const std::string& path) { file_->rename(path); }
    // A last line cut short (the game died as it was written) is dropped from the file.
    std::optional<std::string> dropCutLine() { return file_->cutTo(text_.wholeLength); }
    const std::optional<std::string>& scoreProblem() const { return scoreProblem_; }

private:
    std::unique_ptr<LockedFile> file_;
    GameFileText text_;
    std::optional<std::string> problem_;
    std::optional<std::string> scoreProblem_;
};

// The line that tells the player at once that the game goes on unkept, for this failure.
std::string unkeptNoticeFor(std::string_view failure);

// Adds the game's line to the scores file. Returns why it could not, or nothing.
std::optional<std::string> recordScore(const GameResult& game);

// Where the games are kept: beside the scores file. Nothing, with the reason in
// `problem`, when the environment names no such place.
std::optional<std::string> gamesFolder(std::string& problem);

// A new game's file, made and held. Nothing, with the reason in `problem`, when it cannot be.
std::unique_ptr<KeptGame> startKeptGame(const std::string& folder, std::uint32_t seed, std::time_t now,
                                        std::string& problem);

// The newest game that was left unfinished with an answer given and that no running copy
// holds, now held by this one; a line cut short at its end is dropped. Given a seed, only a
// game of that seed. Nothing when there is none. The file of a game left before its first
// answer, by a copy that died, is taken away on the way.
std::unique_ptr<KeptGame> takeWaitingGame(const std::string& folder, std::optional<std::uint32_t> seed = std::nullopt);

// The question that offers it, with where it stopped.
std::string waitingGameQuestion(const KeptGame& game);

// The player will not continue it: it is never offered again.
void endForGood(KeptGame& game);

// It went another way when played again: kept under another name, for the player to
// look at; returns that name, without its folder.
std::string setAside(std::unique_ptr<KeptGame> game);

// The file of the game played last (the one written last), finished or not, or nothing.
std::optional<std::string> lastPlayedGame(const std::string& folder);

// The file of the game that reached its verdict last, or nothing.
std::optional<std::string> lastFinishedGame(const std::string& folder);

// For each score, the file of its game, or nothing when none is kept (it was played
// without a terminal, or its file is gone).
std::vector<std::optional<std::string>> filesOfScores(const std::string& folder, std::span<const ScoreRecord> records);

}  // namespace fizz
