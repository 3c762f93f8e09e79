// Plays a game of the seed a browser test played in the page, on a scripted host with the
// keys it typed there, and prints what the game's own screen model shows each time the game
// waits for a key, and once more when it ends: one line a screen, a JSON array of every
// cell as [character, colour, background], colours as console colours, -1 the terminal's.
//
//   model_screens SEED KEYS...
// Each KEYS argument is what one wait for a key gets.

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/silent_host.h"
#include "game/game.h"

namespace {

using fizz::ScreenModel;

void printScreen() {
    const ScreenModel& model = fizz::screen();
    std::string line = "[";
    for (int row = 0; row < model.rows(); ++row) {
        for (int column = 0; column < model.columns(); ++column) {
            const ScreenModel::Cell& cell = model.cell(column, row);
            const int attribute = cell.attribute;
            const bool own = attribute == ScreenModel::terminalColors;
            const int foreground = own || (attribute & ScreenModel::backgroundOnly) ? -1 : attribute & 0xF;
            const int background = own ? -1 : (attribute >> 4) & 0xF;
            std::string glyph = cell.glyph.empty() ? "" : cell.glyph;
            if (glyph == "\"" || glyph == "\\") glyph.insert(glyph.begin(), '\\');
            if (line.size() > 1) line += ',';
            line += "[\"" + glyph + "\"," + std::to_string(foreground) + "," + std::to_string(background) + "]";
        }
    }
    std::cout << line << "]\n";
}

class ScriptedPage final : public fizz::SilentHost {
public:
    explicit ScriptedPage(std::deque<std::string> keys) : keys_(std::move(keys)) {}

    fizz::Wakeup waitForInput() override {
        printScreen();
        if (keys_.empty()) std::exit(0);  // the page was left waiting here
        return fizz::Wakeup::input;
    }
    fizz::Wakeup waitForNextSecond(bool) override {
        ++clock_;
        return fizz::Wakeup::tick;
    }
    std::size_t read(char* buffer, std::size_t size) override {
        if (keys_.empty()) return 0;
        std::string& next = keys_.front();
        const std::size_t count = std::min(size, next.size());
        next.copy(buffer, count);
        next.erase(0, count);
        if (next.empty()) keys_.pop_front();
        return count;
    }
    bool inputIsTerminal() const override { return true; }
    bool outputIsTerminal() const override { return true; }
    std::optional<fizz::TerminalSize> terminalSize() const override { return fizz::TerminalSize{80, 25}; }
    std::time_t now() override { return clock_; }

private:
    std::deque<std::string> keys_;
    std::time_t clock_ = 1'800'000'000;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: model_screens SEED KEYS...\n";
        return 2;
    }
    ScriptedPage page(std::deque<std::string>(argv + 2, argv + argc));
    fizz::setHost(page);
    fizz::useColors(true);
    fizz::playGame(static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)));
    fizz::flushOutput();
    printScreen();
}
