// The real game on the real terminal, with one difference: chance is scripted, so that a
// benchmark can play the same game every time. Day 1 starts with $19.99 and the cheapest
// prices; 1 bag, 4 lemons and 2 litres make 8 glasses, and at 1 cent all 8 sell.
// With FIZZ_BENCH_STEPS naming a file, the moment each step of the count is written
// (seconds of the clock, with nanoseconds) goes there, one a line.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>

#include "console/host.h"
#include "console/input.h"
#include "console/terminal.h"
#include "game/game.h"

namespace {

class ScriptedChance final : public fizz::Host {
public:
    explicit ScriptedChance(fizz::Host& terminal) : terminal_(terminal) {
        if (const char* path = std::getenv("FIZZ_BENCH_STEPS")) steps_ = std::fopen(path, "w");
    }
    ~ScriptedChance() override {
        if (steps_ != nullptr) std::fclose(steps_);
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
    }
    void enterMode(fizz::TerminalMode mode) override { terminal_.enterMode(mode); }
    void dropTypedAhead() override { terminal_.dropTypedAhead(); }
    fizz::Wakeup waitForInput() override { return terminal_.waitForInput(); }
    fizz::Wakeup waitForNextSecond() override { return terminal_.waitForNextSecond(); }
    int terminatingSignal() const override { return terminal_.terminatingSignal(); }
    std::size_t read(char* buffer, std::size_t size) override { return terminal_.read(buffer, size); }
    void suspend() override { terminal_.suspend(); }
    bool reportsResizes() const override { return terminal_.reportsResizes(); }
    bool inputIsTerminal() const override { return terminal_.inputIsTerminal(); }
    bool outputIsTerminal() const override { return terminal_.outputIsTerminal(); }
    std::optional<fizz::TerminalSize> terminalSize() const override { return terminal_.terminalSize(); }
    std::time_t now() override { return terminal_.now(); }
    void seedRandom(unsigned) override {}
    int random() override {
        if (numbers_.empty()) return 0;
        const int next = numbers_.front();
        numbers_.pop_front();
        return next;
    }

private:
    // Each step of the count moves to its place first: column 30 of row 12.
    static constexpr std::string_view countStep = "\x1b[13;31H";
    fizz::Host& terminal_;
    std::FILE* steps_ = nullptr;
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
