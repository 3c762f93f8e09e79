// The real game on the real terminal, with one difference: chance is scripted, so that a
// benchmark can play the same game every time. Day 1 starts with $19.99 and the cheapest
// prices; 1 bag, 4 lemons and 2 litres make 8 glasses, and at 1 cent all 8 sell.
// With FIZZ_BENCH_STEPS naming a file, the moment each step of the count is written
// (seconds of the clock, with nanoseconds) goes there, one a line. With FIZZ_BENCH_ECHOES
// naming a file, the time from reading a typed key (not Enter) to writing its echo goes
// there, in seconds, one a line.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>

#include "console/host.h"
#include "console/input.h"
#include "console/terminal.h"
#include "game/game.h"

namespace {

class ScriptedChance final : public fizz::Host, public fizz::Generator {
public:
    explicit ScriptedChance(fizz::Host& terminal) : terminal_(terminal) {
        if (const char* path = std::getenv("FIZZ_BENCH_STEPS")) steps_ = std::fopen(path, "w");
        if (const char* path = std::getenv("FIZZ_BENCH_ECHOES")) echoes_ = std::fopen(path, "w");
    }
    ~ScriptedChance() override {
        if (steps_ != nullptr) std::fclose(steps_);
        if (echoes_ != nullptr) std::fclose(echoes_);
    }
    ScriptedChance(const ScriptedChance&) = delete;
    ScriptedChance& operator=(const ScriptedChance&) = delete;

    void write(std::string_view bytes) override {
        if (steps_ != nullptr && bytes.find(countStep) != std::string_view::npos) {
            timespec clock{};
            clock_gettime(CLOCK_REALTIME, &clock);
            std::fprintf(steps_, "%lld.%09ld\n", static_cast<long long>(clock.tv_sec), clock.tv_nsec);
            std::fflush(steps_);
        }
        terminal_.write(bytes);
        if (echoes_ != nullptr && keyRead_ > 0) {
            std::fprintf(echoes_, "%.9f\n", monotonicSeconds() - keyRead_);
            std::fflush(echoes_);
        }
        keyRead_ = 0;
    }
    void enterMode(fizz::TerminalMode mode) override { terminal_.enterMode(mode); }
    void dropTypedAhead() override { terminal_.dropTypedAhead(); }
    fizz::Wakeup waitForInput() override { return terminal_.waitForInput(); }
    fizz::Wakeup waitForNextSecond(bool orInput) override { return terminal_.waitForNextSecond(orInput); }
    bool inputWithin(int milliseconds) override { return terminal_.inputWithin(milliseconds); }
    fizz::Wakeup waitForInputWithin(int milliseconds) override { return terminal_.waitForInputWithin(milliseconds); }
    fizz::EditingKeys editingKeys() const override { return terminal_.editingKeys(); }
    int terminatingSignal() const override { return terminal_.terminatingSignal(); }
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t got = terminal_.read(buffer, size);
        const bool typedKeys = got > 0 && std::none_of(buffer, buffer + got, [](char c) { return c == '\r' || c == '\n'; });
        if (typedKeys) keyRead_ = monotonicSeconds();
        return got;
    }
    void suspend() override { terminal_.suspend(); }
    bool reportsResizes() const override { return terminal_.reportsResizes(); }
    bool inputIsTerminal() const override { return terminal_.inputIsTerminal(); }
    bool outputIsTerminal() const override { return terminal_.outputIsTerminal(); }
    bool plainTextOnly() const override { return terminal_.plainTextOnly(); }
    std::optional<fizz::TerminalSize> terminalSize() const override { return terminal_.terminalSize(); }
    std::time_t now() override { return terminal_.now(); }
    fizz::Generator* scriptedChance() override { return this; }
    // The same numbers however the game is seeded.
    void seed(std::uint32_t) override {}
    int next() override {
        if (numbers_.empty()) return 0;
        const int next = numbers_.front();
        numbers_.pop_front();
        return next;
    }

private:
    // Each step of the count moves to its place first: column 30 of row 12.
    static constexpr std::string_view countStep = "\x1b[13;31H";
    static double monotonicSeconds() {
        timespec clock{};
        clock_gettime(CLOCK_MONOTONIC, &clock);
        return static_cast<double>(clock.tv_sec) + static_cast<double>(clock.tv_nsec) / 1e9;
    }

    fizz::Host& terminal_;
    std::FILE* steps_ = nullptr;
    std::FILE* echoes_ = nullptr;
    double keyRead_ = 0;  // when typed keys were read whose echo is not yet written
    std::deque<int> numbers_{999, 0, 0, 0, 99};
};

}  // namespace

int main() {
    try {
        const auto terminal = fizz::openTerminal();
        ScriptedChance host(*terminal);
        fizz::setHost(host);
        fizz::playGame();
    } catch (const fizz::Terminated& terminated) {
        return 128 + terminated.signal;  // the terminal given back
    }
    return 0;
}
