// The board's one pure step: what it finds in a posted file, and what it refuses.

#include <gtest/gtest.h>

#include "board/verify.h"
#include "played_games.h"

namespace fizz::board {
namespace {

using namespace testing;

TEST(Verify, AFinishedGameGivesWhatTheGameComputed) {
    const auto played = playedGame(42, wholeGame(5));
    ASSERT_TRUE(played.result.reachedVerdict);
    const auto verified = verifyGame(played.file);
    ASSERT_TRUE(std::holds_alternative<VerifiedGame>(verified)) << std::get<std::string>(verified);
    const auto& game = std::get<VerifiedGame>(verified);
    EXPECT_EQ(game.seed, 42u);
    EXPECT_FALSE(game.daily);
    EXPECT_EQ(game.days, 5);
    EXPECT_EQ(game.goal, 5000);
    EXPECT_EQ(game.finalCash, played.result.finalCash);
    EXPECT_EQ(game.won, played.result.won);
    EXPECT_EQ(game.hash.size(), 64u);
}

}  // namespace
}  // namespace fizz::board
