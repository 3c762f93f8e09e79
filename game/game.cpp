#include "game/game.h"

#include <memory>
#include <utility>

#include "console/console.h"
#include "console/host.h"
#include "console/input.h"
#include "game/answers.h"
#include "game/record.h"
#include "game/screens.h"

namespace fizz {
namespace {

void welcome(GameState& state) {
    out() << inColor(fBRIGHT_PURPLE) << "---------------------------------\n";
    out() << " Welcome to the Fizzwhistleton\n";
    out() << "---------------------------------\n";
    out() << inColor(fBRIGHT_WHITE);
    out() << asking("How many days would you like " "to run the stand for? ");
    state.numDays = answerInteger();
    out() << asking("How much would you like to earn " "in that time? $");
    state.goal = answerDecimal();
}

bool verdict(const GameState& state) {
    // The goal is compared unrounded: a goal of 20.1 needs 2011 cents, not 2010.
    const bool won = state.cash >= state.goal * 100;
    out() << inColor(fBRIGHT_WHITE) << (won ? "Yay! You win. " : "Sorry. You lose. ") << "Your goal was $" << state.goal
          << " and you made $" << state.cash / 100.0 << '\n';
    return won;
}

// The generator of the game in play on this thread.
thread_local Generator* chance = nullptr;

// Deals the game's chance for as long as it is played: the host's scripted chance where
// it has some, otherwise the generator the plan names.
class Dealer {
public:
    Dealer(const GamePlan& plan, std::uint32_t seed) {
        Generator* generator = host().scriptedChance();
        if (!generator) {
            own_ = generatorNamed(plan.generator, plan.sharing);
            if (!own_) throw RecordDisagrees{};
            generator = own_.get();
        }
        generator->seed(seed);
        previous_ = std::exchange(chance, generator);
    }
    ~Dealer() { chance = previous_; }
    Dealer(const Dealer&) = delete;
    Dealer& operator=(const Dealer&) = delete;

private:
    std::unique_ptr<Generator> own_;
    Generator* previous_ = nullptr;
};

void runGame(const GamePlan& plan, GameResult& result) {
    GameState state;
    const Dealer dealer(plan, result.seed);
    result.daily = onDailyMarket(plan.daily, dailyEntry(result.seed));
    waitUntilLargeEnough(smallestTerminal);
    sayIfUnkeptAtStart();
    welcome(state);
    result.numDays = state.numDays;
    result.goal = state.goal;
    clearForNextScreen();
    state.cash = drawChance() % 1000 + 1000;
    result.startCash = state.cash;
    do {
        ++state.day;
        showDayStatus(state);
        buyAndSetPrice(state);
        runStand(state);
        if (plan.observer) plan.observer->dayEnded(state);
    } while (state.day < state.numDays);
    result.won = verdict(state);
    result.reachedVerdict = true;
    result.finalCash = state.cash;
    verdictShown(result, verdictEntry(result.won, result.finalCash));
    pauseOrPass();
    leaveBelowUnkeptNotice();
}

}  // namespace

int drawChance() { return chance->next(); }

GameResult playGame(const GamePlan& plan) {
    GameResult result;
    result.seed = plan.seed ? *plan.seed : static_cast<std::uint32_t>(host().now());
    try {
        const PlayScope scope(plan.recorded, plan.recorder, plan.watcher);
        // Left early, a game with an answer kept says that starting again continues it.
        const auto sayIfKept = [&result] {
            if (answerKept() && !result.reachedVerdict) out() << keptGameLine << '\n';
        };
        try {
            runGame(plan, result);
        } catch (const EndOfInput&) {
            leaveOnFreshLine();
            sayIfKept();
        } catch (const Terminated&) {
            // As at the end of input, as far as the output can still be written; then the
            // game ends by the signal.
            try {
                leaveOnFreshLine();
                sayIfKept();
                finishOutput();
            } catch (const OutputFailed&) {
            } catch (const Terminated&) {
            }
            throw;
        }
    } catch (const RecordDisagrees&) {
        result = GameResult{};
        result.disagreed = true;
    } catch (const StopWatching&) {
        result.stoppedWatching = true;
    }
    finishOutput();
    // A signal that came after the last wait ends the game all the same.
    if (const int signal = host().terminatingSignal()) throw Terminated{signal};
    return result;
}

}  // namespace fizz
